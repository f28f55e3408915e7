/*
 * Finds the real file behind a path by following symbolic links one at a time, then splits the
 * result into folder and name. SaveTarget::of asks readLink about the current path until the
 * answer is no, which is also the answer when nothing is there, so a file still to be created gets
 * through.
 */
#include "SaveTarget.h"

#include "FileError.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

namespace {

// As the kernel's own limit on the links followed in one lookup.
constexpr int mostLinksFollowed = 40;

std::string parentFolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where the link at the path points, or nothing when the path is not a link.
bool readLink(const std::string& path, std::string& target) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return false;
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
    // readlink cuts a long target short without an error, so a full buffer is taken for a cut
    // target and refused.
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size())
        return false;
    target.assign(buffer.data(), static_cast<size_t>(length));
    return true;
}

} // namespace

SaveTarget SaveTarget::of(const std::string& path) {
    std::string current = path;
    std::string next;
    for (int followed = 0; readLink(current, next); ++followed) {
        // Forty links are followed; a forty-first throws.
        if (followed == mostLinksFollowed)
            throw FileError::fromErrno(ELOOP);
        // A relative target counts from the link's own folder: "lists/a" pointing to "../b"
        // becomes "lists/../b".
        current = next.front() == '/' || current.find('/') == std::string::npos
                      ? next
                      : parentFolder(current) + "/" + next;
    }
    const std::string name = nameOf(current);
    // A path such as "lists/" leaves an empty name, which no file can have.
    if (name.empty() || name == "." || name == "..")
        throw FileError::fromErrno(EISDIR);
    return SaveTarget(parentFolder(current), name);
}
