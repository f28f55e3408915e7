#pragma once

#include "ByteWindow.h"

#include <cstdint>
#include <vector>

// The ID3v2 tags at the start of a file, counted frame by frame from their headers alone, before
// libavformat reads them. libavformat keeps each text frame in a dictionary that it searches
// from the start for every new one, so a tag of many thousands of small frames (a few megabytes)
// holds it for many seconds inside one call that no deadline can stop. No tagger writes more
// than a few hundred frames; a file whose tags hold more is refused.
class Id3v2Frames {
public:
    // More frames than this in the tags at a file's start refuse the file.
    static constexpr int mostFrames = 4096;

    struct Walk {
        // The frames of the tags at the start (consecutive tags added up, each tag itself
        // counted once too), up to mostFrames + 1; 0 when the file starts with no tag.
        int frames = 0;
        // Where the identifiers of picture frames (APIC, PIC) larger than asked begin, in tags
        // whose bytes are stored as they read.
        std::vector<std::uint64_t> largePictures;
    };
    static Walk walk(const ByteWindow::Reader& read, std::uint64_t largePicture = UINT64_MAX);

    static int count(const ByteWindow::Reader& read) { return walk(read).frames; }

    static bool tooMany(const ByteWindow::Reader& read) { return count(read) > mostFrames; }
};
