/*
 * Holds one descriptor from open() to the destructor, with the stat data that MediaFile filled in
 * when opening it; a move hands both on.
 */
#include "OpenedFile.h"

#include "files/MediaFile.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

std::optional<OpenedFile> OpenedFile::open(const std::string& absolutePath) {
    struct stat info {};
    const int fd = MediaFile::openForReading(absolutePath, info);
    if (fd < 0)
        return std::nullopt;
    return OpenedFile(fd, info);
}

// The source keeps -1, which the destructor and the assignment skip, so a descriptor is closed
// only once.
OpenedFile::OpenedFile(OpenedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), info_(other.info_) {}

OpenedFile& OpenedFile::operator=(OpenedFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        info_ = other.info_;
    }
    return *this;
}

OpenedFile::~OpenedFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

std::size_t OpenedFile::readAt(std::uint64_t offset, void* into, std::size_t size) const {
    auto* bytes = static_cast<char*>(into);
    std::size_t done = 0;
    // pread may return less than asked before the file ends: with 100 wanted and 60 read, the next
    // call asks for 40 at offset + 60.
    while (done < size) {
        const ssize_t got =
            ::pread(fd_, bytes + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}
