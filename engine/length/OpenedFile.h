#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <sys/stat.h>

// A regular file opened once for reading, everything about it taken from the open descriptor:
// whatever the name comes to point to afterwards (another file, a FIFO, a device) is never read.
// The file may still change while it is open; reads past its end just come back short.
class OpenedFile {
public:
    // The media file at the absolute path (MediaFile's rule); nothing when the name is anything
    // else. Never blocks, even when the name was swapped for a FIFO or a device since it was
    // checked.
    static std::optional<OpenedFile> open(const std::string& absolutePath);

    OpenedFile(OpenedFile&& other) noexcept;
    OpenedFile& operator=(OpenedFile&& other) noexcept;
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;
    ~OpenedFile();

    // Up to size bytes from the offset; fewer at the end of the file, 0 past it or on an error.
    // Safe to call from several threads at once (no shared file position).
    std::size_t readAt(std::uint64_t offset, void* into, std::size_t size) const;

    int descriptor() const { return fd_; }
    // The size when it was opened.
    std::uint64_t size() const { return static_cast<std::uint64_t>(info_.st_size); }
    const struct stat& info() const { return info_; }

private:
    OpenedFile(int fd, const struct stat& info) : fd_(fd), info_(info) {}

    int fd_ = -1;
    struct stat info_ {};
};
