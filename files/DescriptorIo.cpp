/*
 * Loops over the system's read and write calls until all bytes are moved, retrying after a signal
 * and throwing on other errors. The writes and copy() pass explicit offsets, so they neither use
 * nor move a descriptor's position, while readAll() starts at the position and advances it.
 */
#include "DescriptorIo.h"

#include "FileError.h"

#include <unistd.h>

#include <cerrno>

namespace {

constexpr size_t chunk = 65536;

// Reads errno, so it must directly follow the failed call.
[[noreturn]] void fail() {
    throw FileError::fromErrno(errno);
}

} // namespace

std::string DescriptorIo::readAll(int fd) {
    std::string bytes;
    char buffer[chunk];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            fail();
        if (got == 0)
            return bytes;
        bytes.append(buffer, static_cast<size_t>(got));
    }
}

void DescriptorIo::writeAt(int fd, std::string_view bytes, off_t offset) {
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            fail();
        // After a short write the rest goes on where it stopped: 100 bytes with 60 written leave
        // 40 at offset + 60.
        bytes.remove_prefix(static_cast<size_t>(written));
        offset += written;
    }
}

std::uint64_t DescriptorIo::copy(int from, int to) {
    char buffer[chunk];
    off_t offset = 0;
    for (;;) {
        const ssize_t got = ::pread(from, buffer, sizeof buffer, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            fail();
        if (got == 0)
            return static_cast<std::uint64_t>(offset);
        writeAt(to, std::string_view(buffer, static_cast<size_t>(got)), offset);
        offset += got;
    }
}

void DescriptorIo::finish(int fd, std::uint64_t length) {
    // Writing over longer contents leaves their tail: 4 bytes over 10 need the cut to 4.
    if (::ftruncate(fd, static_cast<off_t>(length)) != 0 || ::fsync(fd) != 0)
        fail();
}
