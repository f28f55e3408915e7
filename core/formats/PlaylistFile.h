#pragma once

#include "PlaylistContents.h"

#include <string>
#include <vector>

// Playlist files on the disk, for the playlist window: ask, read, save. Each throws FileError,
// which says why. Safe to call from any thread.
class PlaylistFile {
public:
    // Whether the file at the path is bigger than any playlist is expected to be
    // (MediaKinds::largestPlaylist); asked before load without reading the file.
    static bool looksTooBig(const std::string& path);

    // The entries of the playlist file at the path, in whichever format it is (see
    // PlaylistReader); names not in UTF-8 are matched to the files that exist on this disk.
    static PlaylistContents load(const std::string& path);

    // Saves the entries in our own format (their paths only).
    static void saveOwn(const std::string& path, const std::vector<std::string>& paths);
    // Saves the entries as M3U8 (see M3uFormat::format).
    static void saveM3u8(const std::string& path, const std::vector<PlaylistEntry>& entries);

    // Whether anything exists at the path (links followed).
    static bool exists(const std::string& path);
};
