#pragma once

#include "core/formats/PlaylistContents.h"
#include "core/formats/PlaylistReport.h"
#include "files/FolderWalk.h"

#include <cstddef>
#include <string>
#include <vector>

// What a drop of paths comes to, in the order they were dropped: media files as they are, the
// media files of a folder and its subfolders, the entries of a playlist file; and what was left
// out, to be told. Reads the disk (folders walked, playlists read), so a drop with more than
// media files is sorted off the window's thread. Safe to call from any thread.
class DroppedFiles {
public:
    // One run of media files, appended as one batch, or one playlist file with what it held.
    struct Part {
        std::vector<std::string> media;
        bool isPlaylist = false;
        PlaylistContents contents; // of the playlist, when it could be read
        PlaylistReport report;     // of the playlist: what it left out, or why it failed
    };
    // What the user is to hear of: addresses of no local file (web addresses), files that are
    // neither media nor playlists, what could not be read, files named as playlists that are
    // probably none (PlaylistFile::doubtAbout), and
    // whether a folder's walk stopped at its limit.
    struct LeftOut {
        std::size_t notLocal = 0;
        std::size_t notMedia = 0;
        std::size_t unreadable = 0;
        std::size_t doubtfulPlaylists = 0;
        bool cutShort = false;
        bool any() const {
            return notLocal || notMedia || unreadable || doubtfulPlaylists || cutShort;
        }
    };
    struct Sorted {
        std::vector<Part> parts;
        LeftOut leftOut;
    };

    static Sorted sort(const std::vector<std::string>& paths);

    // The media files of a folder and its subfolders, in path order, as a drop takes them and
    // every other way in too (the command line, a second start, MPRIS: FileRequests).
    static FolderWalk::Found folderMedia(const std::string& folder);
    // The same, as the contents of a playlist, for those ways in, which read it as they read a
    // playlist file. Throws FileError for a folder that cannot be listed at all.
    static PlaylistContents folderContents(const std::string& folder);

private:
    static void addPath(Sorted& sorted, const std::string& path);
    static void addMedia(Sorted& sorted, std::vector<std::string> media);
    static void addPlaylist(Sorted& sorted, const std::string& path);
};
