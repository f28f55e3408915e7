/*
 * Clears leftovers in two steps: the folder's names are filtered by their shape, then each match
 * is examined and perhaps unlinked. The examination goes from cheap to certain: type, owner and
 * age first, then the lock, then a second look at the name. Names are resolved against the open
 * folder descriptor, so renaming the folder meanwhile does not lead elsewhere.
 */
#include "StaleTemporaries.h"

#include "Descriptor.h"
#include "FolderNames.h"
#include "TemporaryName.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <vector>

namespace {

bool sameFile(const struct stat& a, const struct stat& b) {
    // Inode numbers are unique only within one device, so both must agree.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool oldEnough(const struct stat& info) {
    // With the 10 seconds of youngest, a file last written at 100 stays through 110 and counts as
    // old from 111.
    return info.st_mtime + StaleTemporaries::youngest.count() < std::time(nullptr);
}

void removeIfStale(int folder, const std::string& name) {
    struct stat before {};
    if (::fstatat(folder, name.c_str(), &before, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(before.st_mode) || before.st_uid != ::geteuid() || !oldEnough(before))
        return;
    // O_NONBLOCK keeps the open from hanging should the name have become a pipe since the check
    // above.
    const Descriptor file(
        ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.valid() || ::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
        return; // a writer still holds it, or we cannot tell
    // The name must still be the file we locked: its writer may have renamed it meanwhile.
    struct stat locked {};
    struct stat now {};
    if (::fstat(file.get(), &locked) == 0 &&
        ::fstatat(folder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(locked, now))
        ::unlinkat(folder, name.c_str(), 0);
}

} // namespace

void StaleTemporaries::clear(int folder, const std::string& target) {
    const auto ours = [&](std::string_view name) { return TemporaryName::isOursFor(name, target); };
    for (const std::string& name : FolderNames::matching(folder, ours))
        removeIfStale(folder, name);
}
