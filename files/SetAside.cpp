#include "SetAside.h"

#include "FileError.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

namespace {

// Renames without replacing; false when the new name is taken.
bool renameToFree(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    if (errno != EINVAL && errno != ENOSYS)
        throw FileError::fromErrno(errno);
    // A file system that cannot refuse to replace: look first, as well as it can be done there.
    struct stat info {};
    if (::lstat(to.c_str(), &info) == 0)
        return false;
    if (::rename(from.c_str(), to.c_str()) != 0)
        throw FileError::fromErrno(errno);
    return true;
}

} // namespace

std::string SetAside::move(const std::string& path, const std::string& suffix) {
    for (int copy = 1; copy <= mostCopies; ++copy) {
        const std::string name =
            path + suffix + (copy == 1 ? std::string() : "." + std::to_string(copy));
        if (renameToFree(path, name))
            return name;
    }
    throw FileError::fromErrno(EEXIST);
}
