/*
 * Tells playlists from other files by comparing the path's extension, in lower case, with three
 * fixed spellings.
 */
#include "FileKinds.h"

#include "PathText.h"

#include <algorithm>
#include <array>

bool FileKinds::isPlaylist(const std::string& path) {
    static const std::array<std::string, 3> accepted = {".pls", ".m3u", ".m3u8"};
    std::string ext = PathText::extension(path);
    // Only A to Z change, so the locale has no say in the match.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return std::find(accepted.begin(), accepted.end(), ext) != accepted.end();
}

bool FileKinds::opens(const std::string& path) {
    return PathText::isMediaFile(path) || isPlaylist(path);
}
