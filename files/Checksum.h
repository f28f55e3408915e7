#pragma once

#include <cstdint>
#include <string_view>

// FNV-1a, 64 bits: the checksum the player writes beside what it keeps (the state file's last
// line, each row of the store of what was read), so that bytes changed on the disk are told
// from those it wrote. It finds damage, not tampering.
namespace Checksum {

constexpr std::uint64_t start = 0xcbf29ce484222325ULL;

// The checksum of the bytes, going on from `sum` (start for the first bytes).
[[gnu::pure]] constexpr std::uint64_t fnv1a(std::string_view bytes,
                                            std::uint64_t sum = start) noexcept {
    for (const char byte : bytes) {
        sum ^= static_cast<unsigned char>(byte);
        sum *= 0x100000001b3ULL;
    }
    return sum;
}

// The same over a number's eight bytes, least significant first.
[[gnu::pure]] constexpr std::uint64_t fnv1a(std::int64_t number, std::uint64_t sum) noexcept {
    auto bits = static_cast<std::uint64_t>(number);
    for (int i = 0; i < 8; ++i, bits >>= 8) {
        sum ^= bits & 0xff;
        sum *= 0x100000001b3ULL;
    }
    return sum;
}

} // namespace Checksum
