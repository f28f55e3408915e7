#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

// Whole reads and writes on open descriptors, carried on through short transfers and
// interruptions. Each throws FileError with the system's error number.
class DescriptorIo {
public:
    // The bytes from the descriptor's position to its end.
    static std::string readAll(int fd);
    // Writes all the bytes at the offset.
    static void writeAt(int fd, std::string_view bytes, off_t offset);
    // Makes to's contents a copy of from's, from the start of both; returns the bytes copied.
    static std::uint64_t copy(int from, int to);
    // Cuts or extends the file to the length and flushes it to the disk.
    static void finish(int fd, std::uint64_t length);
};
