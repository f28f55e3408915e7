#pragma once

#include "EntryCollector.h"
#include "PlaylistEntry.h"

#include <string>
#include <string_view>
#include <vector>

// M3U and M3U8, as other players write them.
//
// Reading: lines end with CR, LF or both; blank lines are skipped; "#EXTINF:<seconds>[
// <attributes>],<title>" gives the length and title of the next entry; any other line starting with
// "#" ("#EXTM3U",
// "#EXTGRP", "#EXTVLCOPT" and the like) is a comment and never acted on; every other line is an
// entry: a path (relative ones from the playlist's folder) or a URL.
class M3uFormat {
public:
    // Reads the text (after any byte order mark) into the collector.
    static void read(std::string_view text, EntryCollector& collector);

    // The bytes of an M3U8 file at playlistPath for the entries: "#EXTM3U", then for each
    // entry "#EXTINF:<seconds or -1>,<file name>" and its path, relative to the playlist's
    // folder where the entry lies under it and reads back as the same path, absolute otherwise.
    // Lines end with LF. Paths are written as their bytes stand, so UTF-8 names stay UTF-8.
    // Entries with a line break cannot be written (PlaylistFormat::firstUnwritable).
    static std::string format(const std::vector<PlaylistEntry>& entries,
                              const std::string& playlistPath);
};
