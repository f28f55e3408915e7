/*
 * Opens or creates the file and asks for the lock without waiting; the returned object keeps the
 * descriptor that holds it.
 */
#include "FileLock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

std::optional<FileLock> FileLock::take(const std::string& path, int* error) {
    Descriptor file(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.valid() || ::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        // errno is read before the return closes the file, which could change it.
        if (error)
            *error = errno;
        return std::nullopt;
    }
    return FileLock(std::move(file));
}
