#pragma once

#include "ByteWindow.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

class Deadline;

// The play time of an MPEG audio stream (MP3 and its layer I and II kin), counted by walking its
// frame headers: each header tells its frame's size and sample count. Many times quicker than
// letting libavformat parse every packet, for files whose header states no length.
//
// The walk reads the file a chunk at a time and never maps it, so a file that shrinks meanwhile
// only ends the walk early. Junk between frames is skipped, but only so far: a longer run
// without a frame ends the walk, so that a file of a few frames and gigabytes of anything else
// is answered at once. ID3v2 tags in the middle (joined files) are stepped over by their size.
class MpegAudioFrames {
public:
    // How far the walk looks past lost frames for the next ones, as libavformat does when it
    // looks for the first frame.
    static constexpr std::size_t longestJunk = 64 * 1024;

    struct Walk {
        double seconds = NAN;  // of the whole frames counted; NAN when the start is no frame
        std::uint64_t end = 0; // where the last frame counted ends
        bool finished = true;  // false when the deadline cut the walk short
    };

    // Walks from the offset, which must be the first frame, until the frames end or the
    // deadline (if any) passes.
    static Walk walk(const ByteWindow::Reader& read, std::uint64_t start,
                     const Deadline* deadline = nullptr);

    // Seconds of the frames in memory, from the start of data. NAN when the data does not start
    // with a frame, or uses the free-format bitrate. Tags at the end (ID3v1, APE) end the count.
    static double seconds(std::string_view data);

    struct Header {
        int version;    // 1 = MPEG-1, 2 = MPEG-2, 25 = MPEG-2.5
        int layer;      // 1, 2 or 3
        int sampleRate; // Hz
        int samples;    // per frame
        int bytes;      // the whole frame, header included
    };

    // The header at the start of the bytes, if it is a valid one with a known bitrate.
    static bool parse(const unsigned char* bytes, std::size_t size, Header& header);
};
