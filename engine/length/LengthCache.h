#pragma once

#include "MediaLength.h"

#include <sys/stat.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>

// Lengths and tags already found, by path. A length is asked for again and again (each row asks
// twice, the total once more); a file that did not change since keeps its answer. Any thread.
class LengthCache {
public:
    std::optional<MediaLength::Description> find(const std::string& path,
                                                 const struct stat& info) const;
    void store(const std::string& path, const struct stat& info,
               const MediaLength::Description& description);

private:
    // The same file, unchanged: same inode, size and modification time.
    struct Entry {
        dev_t device;
        ino_t inode;
        off_t size;
        long long modifiedNs;
        MediaLength::Description description;

        bool describes(const struct stat& info) const;
    };

    mutable std::mutex lock_;
    std::map<std::string, Entry> entries_;
};
