#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The files under a folder and its subfolders, in path order, as a drop of the folder asks for.
// The walk is bounded: symbolic links to folders are followed, but a folder already seen (a
// link back up the tree, or two links to one place) is walked once; past a depth or a count of
// entries that no music collection reaches (a drop of "/" by mistake) it stops.
class FolderWalk {
public:
    struct Found {
        std::vector<std::string> files; // those the filter took, in path order
        std::size_t unreadable = 0;     // folders that could not be listed, entries not stat-able
        bool cutShort = false;          // a limit was reached: there may be more
    };

    // Whether a regular file's path is one to keep.
    using Filter = std::function<bool(const std::string& path)>;

    static Found files(const std::string& folder, const Filter& keep);

    // Deeper than this, a tree is a link loop's or a generated one's, not a person's.
    static constexpr int deepest = 40;
    // Entries looked at in all, files and folders: some twenty times a large collection.
    static constexpr std::size_t mostEntries = 2'000'000;
    // Files kept: as many as a playlist of a large collection holds.
    static constexpr std::size_t mostFiles = 100'000;
};
