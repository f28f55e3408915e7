#pragma once

#include "EntryPath.h"
#include "PlaylistContents.h"

#include <string>
#include <string_view>

// Reads a playlist file of ours or of another player, telling the format by the contents:
// - a first non-blank line "#EXTM3U…" makes it M3U (see M3uFormat), one "[playlist]" PLS
//   (see PlsFormat), in any letter case and after any UTF-8 byte order mark;
// - failing those, a name ending in .m3u or .m3u8 makes it M3U without its header;
// - anything else is ours, whatever its name (.pls included): PlaylistFormat's rules, with
//   paths taken as they stand, not from the playlist's folder.
// In every format, entries follow EntryPath's rules: URLs are skipped and counted, and so are
// lines longer than a path can be; names not in UTF-8 are matched to the files that exist.
//
// Linear in the size of the text, whatever its lines; pure and safe on any thread, as long as
// the existence check is.
class PlaylistReader {
public:
    // playlistPath is where the bytes were read from; relative entries are taken from its
    // folder. exists says whether a file exists at a path (asked only of names not in UTF-8).
    static PlaylistContents read(std::string_view bytes, const std::string& playlistPath,
                                 const EntryPath::FileExists& exists);

    static PlaylistKind kindOf(std::string_view bytes, const std::string& playlistPath);

    // Whether a piece cut from anywhere in a file reads as a part of a playlist in any format:
    // text, with no NUL byte (which no path or title holds) nor the other control bytes that
    // text does not hold, and no run between line breaks longer than an entry's line can be
    // (EntryPath::longestLine). A media file or random bytes fail within a few hundred bytes.
    static bool readsAsPlaylistText(std::string_view piece);
};
