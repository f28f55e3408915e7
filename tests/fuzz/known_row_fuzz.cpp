// Feeds arbitrary rows to the store's check of what it reads back (KnownRows::sound), as a
// damaged or foreign pliki.sqlite gives them: the check must never crash, take only rows that
// make sense, and take every row the store itself writes. A row taken is decoded as a lookup
// decodes it, and found again by its path.
#include "core/KnownRows.h"
#include "engine/FileTags.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

// Takes the next eight bytes as a number; zeros past the end.
std::int64_t number(std::string_view& bytes) {
    std::uint64_t value = 0;
    const std::size_t taken = std::min<std::size_t>(bytes.size(), 8);
    std::memcpy(&value, bytes.data(), taken);
    bytes.remove_prefix(taken);
    return static_cast<std::int64_t>(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    KnownRows::Row row;
    row.device = number(bytes);
    row.inode = number(bytes);
    row.size = number(bytes);
    row.modified = number(bytes);
    row.seen = number(bytes);
    row.state = static_cast<LengthState>(number(bytes) & 0xff);
    row.seconds = number(bytes);
    row.resumeMs = number(bytes);
    const auto stored = static_cast<std::uint64_t>(number(bytes));
    // The rest: the path up to the first zero byte, the tags after it.
    const std::size_t zero = bytes.find('\0');
    row.path = bytes.substr(0, zero);
    row.tags = zero == std::string_view::npos ? std::string_view() : bytes.substr(zero + 1);

    const bool sound = KnownRows::sound(row, stored);
    if (sound) {
        require(row.state == LengthState::Known || row.state == LengthState::Unreadable);
        require(row.seconds >= 0 && row.seconds <= KnownRows::longestSeconds);
        require(row.resumeMs >= 0 && !row.path.empty());
        const FileTags tags = FileTags::fromLines(row.tags);
        KnownRows rows;
        rows.add(row);
        const KnownRows::Row* found = rows.find(row.path);
        require(found && found->path == row.path && found->tags == row.tags);
        (void)tags;
    }
    // The checksum the store writes is always taken for a row that makes sense.
    if (KnownRows::sound(row, KnownRows::checksum(row)))
        require(KnownRows::checksum(row) == stored || !sound);
    return 0;
}
