#include "RegularFiles.h"

#include "MediaFile.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <string_view>
#include <unordered_map>

namespace {

bool statSaysNotRegular(const std::string& path) {
    const MediaFile::Kind kind = MediaFile::look(path).kind;
    return kind != MediaFile::Kind::Media && kind != MediaFile::Kind::Missing;
}

// Names asked about in one folder, and where each is in the paths. Views into the paths: a drop of
// thousands of files copies none of them.
using AskedNames = std::unordered_multimap<std::string_view, std::size_t>;

// The folder part ("" for the current folder) and the name of a path.
std::pair<std::string_view, std::string_view> split(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return {std::string_view(), path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// Reading a folder of a million entries for a hundred of them would cost more than asking for
// each; a folder's size on disk grows with its entries (some 24 bytes each, or more).
// A listing of the kernel's trees tells regular files where there are none to play.
bool worthListing(const std::string& folder, std::size_t asked) {
    struct stat info {};
    const std::string path = folder.empty() ? "." : folder;
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        MediaFile::leadsIntoKernelTree(path))
        return false;
    const auto entriesAtMost = static_cast<std::size_t>(info.st_size) / 24 + 1;
    return asked * 8 >= entriesAtMost;
}

// Marks the asked names of one folder from its listing; names the listing does not settle (a
// symbolic link, a file system that does not tell kinds) are asked for one by one.
void markFromListing(const std::string& folder, const AskedNames& asked,
                     const std::vector<std::string>& paths, std::vector<bool>& marks) {
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(
        ::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
    if (!listing) {
        for (const auto& [name, i] : asked)
            marks[i] = statSaysNotRegular(paths[i]);
        return;
    }
    while (const dirent* entry = ::readdir(listing.get())) {
        const auto [first, last] = asked.equal_range(std::string_view(entry->d_name));
        for (auto it = first; it != last; ++it) {
            const std::size_t i = it->second;
            if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
                marks[i] = statSaysNotRegular(paths[i]);
            else
                marks[i] = entry->d_type != DT_REG;
        }
    }
}

} // namespace

std::vector<bool> RegularFiles::notRegular(const std::vector<std::string>& paths) {
    std::vector<bool> marks(paths.size(), false);
    std::unordered_map<std::string_view, AskedNames> byFolder;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const auto [folder, name] = split(paths[i]);
        byFolder[folder].emplace(name, i);
    }
    for (const auto& [folderPart, asked] : byFolder) {
        const std::string folder(folderPart);
        if (asked.size() >= listingFrom && worthListing(folder, asked.size())) {
            markFromListing(folder, asked, paths, marks);
        } else {
            for (const auto& [name, i] : asked)
                marks[i] = statSaysNotRegular(paths[i]);
        }
    }
    return marks;
}
