#pragma once

#include <sys/stat.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>

// Lengths already found, by path. A length is asked for again and again (each row asks twice,
// the total once more); a file that did not change since keeps its answer. Any thread.
class LengthCache {
public:
    std::optional<int> find(const std::string& path, const struct stat& info) const;
    void store(const std::string& path, const struct stat& info, int seconds);

private:
    // The same file, unchanged: same inode, size and modification time.
    struct Entry {
        dev_t device;
        ino_t inode;
        off_t size;
        long long modifiedNs;
        int seconds;

        bool describes(const struct stat& info) const;
    };

    mutable std::mutex lock_;
    std::map<std::string, Entry> entries_;
};
