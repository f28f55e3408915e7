#pragma once

#include "PlaylistEntry.h"

#include <cstddef>
#include <vector>

// What a playlist file was told to be by its contents (and, failing that, its name).
enum class PlaylistKind {
    Own, // ours: one path per line
    M3u, // M3U or M3U8, with or without #EXTM3U
    Pls, // [playlist] with FileN=, TitleN=, LengthN=
};

// What reading a playlist file gave: the entries in order, and how many lines were left out
// and why, for one message to the user.
struct PlaylistContents {
    PlaylistKind kind = PlaylistKind::Own;
    std::vector<PlaylistEntry> entries;
    // Entries that name no local file: web addresses and other URLs, file URLs of other
    // computers. They are never handed on.
    std::size_t skippedUrls = 0;
    // Lines longer than a path can be.
    std::size_t skippedLongLines = 0;
};
