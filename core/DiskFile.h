#pragma once

#include <string>
#include <string_view>

// Whole files on the local disk. Both throw FileError.
class DiskFile {
public:
    // The bytes of a regular file; opening it for reading is enough (read-only files are fine).
    static std::string read(const std::string& path);

    // Puts the bytes in place of the file, or leaves it as it was: they are written to a new
    // file beside it, checked, flushed to the disk, and only then renamed over it. The new file
    // keeps an existing file's permissions; a symbolic link is followed, not replaced.
    static void replace(const std::string& path, std::string_view bytes);
};
