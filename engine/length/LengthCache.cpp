/*
 * Remembers one description per path under a mutex, and returns it only while the caller's stat
 * matches the device, inode, size and modification time stored with it.
 */
#include "LengthCache.h"

namespace {

long long modifiedNs(const struct stat& info) {
    return info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec;
}

} // namespace

bool LengthCache::Entry::describes(const struct stat& info) const {
    // An inode number is unique only within its device, so both must match.
    return device == info.st_dev && inode == info.st_ino && size == info.st_size &&
           modifiedNs == ::modifiedNs(info);
}

std::optional<MediaLength::Description> LengthCache::find(const std::string& path,
                                                          const struct stat& info) const {
    std::lock_guard lock(lock_);
    const auto found = entries_.find(path);
    if (found == entries_.end() || !found->second.describes(info))
        return std::nullopt;
    // Copied out under the lock, as a later store may overwrite the entry.
    return found->second.description;
}

void LengthCache::store(const std::string& path, const struct stat& info,
                        const MediaLength::Description& description) {
    std::lock_guard lock(lock_);
    // Replaces a stale entry, which find leaves in place.
    entries_[path] = {info.st_dev, info.st_ino, info.st_size, modifiedNs(info), description};
}
