/*
 * Walks a folder tree depth first and gathers the regular files that the filter takes. folder()
 * hands each sorted name to entry(), which calls folder() again for a subfolder, one level deeper.
 * Both work on one Walk, so the counts, the limits and the folders already seen hold for the whole
 * tree. What cannot be read is counted and the walk goes on.
 */
#include "FolderWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

namespace {

struct Walk {
    const FolderWalk::Filter& keep;
    FolderWalk::Found found;
    std::set<std::pair<dev_t, ino_t>> seenFolders;
    std::size_t entries = 0;

    bool limitReached() {
        if (entries < FolderWalk::mostEntries && found.files.size() < FolderWalk::mostFiles)
            return false;
        found.cutShort = true;
        return true;
    }

    // The names in the folder, sorted bytewise, so that the walk goes in path order.
    std::vector<std::string> namesIn(const std::string& folder) {
        std::vector<std::string> names;
        DIR* listing = ::opendir(folder.c_str());
        if (!listing) {
            ++found.unreadable;
            return names;
        }
        while (const dirent* entry = ::readdir(listing)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.emplace_back(entry->d_name);
        }
        ::closedir(listing);
        std::sort(names.begin(), names.end());
        return names;
    }

    void folder(const std::string& path, const struct stat& info, int depth) {
        // The starting folder has depth 0, so a folder at depth 40 is still listed and one at 41
        // is not.
        if (depth > FolderWalk::deepest) {
            found.cutShort = true;
            return;
        }
        // Device and inode identify a folder whatever path led to it. It is marked after the depth
        // check, so one refused as too deep can still be walked by a shorter path.
        if (!seenFolders.emplace(info.st_dev, info.st_ino).second)
            return; // reached again through a link: walked already
        for (const std::string& name : namesIn(path)) {
            // Asked before each name, so once a limit is reached the loops of the folders above
            // stop too. Reaching it with no name left anywhere does not set cutShort.
            if (limitReached())
                return;
            ++entries;
            entry(path == "/" ? "/" + name : path + "/" + name, depth);
        }
    }

    void entry(const std::string& path, int depth) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) {
            ++found.unreadable;
            return;
        }
        if (S_ISDIR(info.st_mode))
            folder(path, info, depth + 1);
        else if (S_ISREG(info.st_mode) && keep(path))
            found.files.push_back(path);
    }
};

} // namespace

FolderWalk::Found FolderWalk::files(const std::string& folder, const Filter& keep) {
    Walk walk{keep, {}, {}, 0};
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        ++walk.found.unreadable;
        return walk.found;
    }
    walk.folder(folder, info, 0);
    return std::move(walk.found);
}
