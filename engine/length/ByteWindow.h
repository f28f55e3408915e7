#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// A stretch of a file kept in memory for a reader that walks forward through it: asked for the
// bytes at an offset, it reads the next chunk with a plain read when they are not at hand. At no
// time does it hold more than one chunk, whatever the file's size.
class ByteWindow {
public:
    // Reads up to size bytes at the offset; returns how many it got (fewer at the end).
    using Reader =
        std::function<std::size_t(std::uint64_t offset, unsigned char* into, std::size_t size)>;

    static constexpr std::size_t chunk = 64 * 1024;

    explicit ByteWindow(Reader read);

    // The bytes from the offset on: at least `wanted` of them (at most a chunk) unless the file
    // ends sooner. `available` tells how many there are; 0 at or past the end.
    const unsigned char* at(std::uint64_t offset, std::size_t wanted, std::size_t& available);

private:
    Reader read_;
    std::vector<unsigned char> buffer_;
    std::uint64_t start_ = UINT64_MAX; // nothing read yet
    std::size_t filled_ = 0;
};
