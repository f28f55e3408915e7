#pragma once

#include <string>
#include <vector>

// The playlist's entries: full paths in the order they were added, duplicates allowed. Entries
// are only ever appended.
class Lista {
public:
    void append(const std::string& path) { paths_.push_back(path); }
    int size() const { return static_cast<int>(paths_.size()); }
    bool empty() const { return paths_.empty(); }
    const std::vector<std::string>& paths() const { return paths_; }

    // Throws std::out_of_range for any i outside 0 to size - 1, negative ones included.
    const std::string& at(int i) const;
    // Throw std::out_of_range on an empty list.
    const std::string& first() const { return at(0); }
    const std::string& last() const { return at(size() - 1); }

private:
    std::vector<std::string> paths_;
};
