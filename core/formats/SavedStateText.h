#pragma once

#include "SavedState.h"

#include <optional>
#include <string>
#include <string_view>

// The player's state as text, one item per line:
//
//   odtwarzacz-state 1
//   volume 700
//   random 0
//   repeat 1
//   current 2
//   position 83000
//   player-window 10 20 600 200
//   playlist-window 620 20 300 400
//   playlist-shown 1
//   queued 4
//   places-kept 1
//   place 754000 2049 1311 58000000 1734500000000000000 /home/ania/Książki/rozdział.mp3
//   entry /home/ania/Muzyka/a.mp3
//   end 5d1f0c6a9e3b2a71
//
// The first line names the format and its version; a newer version is not read. Each "queued"
// line names an entry of the queue by its index, in the queue's order. Each "place" line says
// where a long file was left: the position in milliseconds, then the file's device, inode, size
// and modification time (in nanoseconds), then its path, escaped as an entry's. Entries keep
// their order; in a path "%", line feed and carriage return are written %25, %0A and %0D, every
// other byte as it is. The last line carries a checksum (FNV-1a, 64 bits, in lowercase hex) of
// all the bytes before it, so that a file cut short or damaged anywhere is told from a whole one
// and never read half. Lines with a key this version does not know are passed over, so that a
// later version may add items.
class SavedStateText {
public:
    // The first line of every state file of this version.
    static constexpr std::string_view header = "odtwarzacz-state 1\n";

    static std::string format(const SavedState& state);
    // The state, or nothing for text that is not a whole state file of this version. Values out
    // of their range are brought into it (an index past the list means no current entry).
    static std::optional<SavedState> parse(std::string_view text);
    // What can still be read of a state file that parse refused, as when a byte was changed or
    // the file was cut short: every line after the header that reads as an item, in order; a line
    // cut short at the end is left out. Nothing at all when the header itself is not there, as
    // then the text is not known to be a state file.
    static SavedState recover(std::string_view text);
};
