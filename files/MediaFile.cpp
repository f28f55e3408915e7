/*
 * Decides whether a path leads to a regular file outside the kernel's trees, judging it only after
 * resolve() has followed its links. look() classifies without opening. openForReading() relies on
 * no earlier look: it resolves again, opens the resolved path and checks the open file itself,
 * since the name may have changed hands meanwhile.
 */
#include "MediaFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

bool MediaFile::inKernelTree(std::string_view resolvedPath) {
    static constexpr std::array<std::string_view, 3> trees = {"/proc", "/sys", "/dev"};
    for (const std::string_view tree : trees) {
        // The tree's name must end there or be followed by a slash: /dev and /dev/null match,
        // /devices does not.
        if (resolvedPath.starts_with(tree) &&
            (resolvedPath.size() == tree.size() || resolvedPath[tree.size()] == '/'))
            return true;
    }
    return false;
}

bool MediaFile::leadsIntoKernelTree(const std::string& path) {
    std::string resolved;
    int error = 0;
    return resolve(path, resolved, error) && inKernelTree(resolved);
}

// The path as the kernel walks it: every link followed, "." and ".." gone.
bool MediaFile::resolve(const std::string& path, std::string& resolved, int& error) {
    const std::unique_ptr<char, void (*)(void*)> real(::realpath(path.c_str(), nullptr), std::free);
    if (!real) {
        error = errno;
        return false;
    }
    resolved = real.get();
    return true;
}

MediaFile::Kind MediaFile::kindOf(const struct stat& info) {
    if (S_ISDIR(info.st_mode))
        return Kind::Folder;
    return S_ISREG(info.st_mode) ? Kind::Media : Kind::NotRegular;
}

MediaFile::Look MediaFile::look(const std::string& path) {
    Look look;
    std::string resolved;
    if (!resolve(path, resolved, look.error) || ::stat(resolved.c_str(), &look.info) != 0) {
        // An error still at 0 means that resolve() worked and stat() failed, so errno holds the
        // reason.
        look.error = look.error ? look.error : errno;
        return look;
    }
    // The tree is asked first, so /dev itself is System, not Folder.
    look.kind = inKernelTree(resolved) ? Kind::System : kindOf(look.info);
    return look;
}

int MediaFile::openForReading(const std::string& path, struct stat& info) {
    std::string resolved;
    int error = 0;
    if (!resolve(path, resolved, error)) {
        errno = error;
        return -1;
    }
    if (inKernelTree(resolved)) {
        errno = EACCES;
        return -1;
    }
    // O_NONBLOCK: opening a FIFO without a writer, or a device, must not wait; on a regular file
    // it changes nothing. O_NOCTTY: a terminal never becomes ours by being named.
    const int fd =
        ::open(resolved.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        // Set after close(), which may change errno; a failed fstat() is reported as EINVAL too.
        errno = EINVAL;
        return -1;
    }
    return fd;
}
