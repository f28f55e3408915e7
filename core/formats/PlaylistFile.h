#pragma once

#include "PlaylistContents.h"

#include <string>
#include <vector>

// Playlist files on the disk, for the playlist window: ask, read, save. Each throws FileError,
// which says why. Safe to call from any thread.
class PlaylistFile {
public:
    // Why the file at the path is probably not a playlist, asked before load so that a media
    // file or a log chosen by mistake is not read whole:
    // - None: up to MediaKinds::playlistReadUnseen any file may be read; a bigger one whose
    //   start, middle and end read as playlist text (PlaylistReader::readsAsPlaylistText) is a
    //   long list, whatever its number of entries;
    // - NotText: a bigger one with a piece that does not (a media file, random bytes);
    // - TooBig: bigger than MediaKinds::largestPlaylist, whatever it holds.
    // Reads at most three small pieces of the file.
    enum class Doubt { None, NotText, TooBig };
    static Doubt doubtAbout(const std::string& path);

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
