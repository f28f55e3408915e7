#pragma once

#include "EntryCollector.h"

#include <string_view>

// PLS, as other players write it:
//
//   [playlist]
//   File1=/muzyka/a.mp3
//   Title1=Artist - Title
//   Length1=215
//   NumberOfEntries=1
//   Version=2
//
// Lines end with CR, LF or both. Only lines of the [playlist] section count; keys are read in
// any letter case; a value is everything after the first "=". Entries go in the order of their
// numbers, whatever the order of the lines; a number without FileN is no entry. NumberOfEntries
// is not trusted (writers get it wrong): every FileN counts. Paths follow the M3U rules
// (relative ones from the playlist's folder, file URLs, URLs skipped).
class PlsFormat {
public:
    // Reads the text (after any byte order mark) into the collector.
    static void read(std::string_view text, EntryCollector& collector);
};
