#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>

// The play time of an MPEG audio stream (MP3 and its layer I and II kin), counted by walking its
// frame headers: each header tells its frame's size and sample count. Many times quicker than
// letting libavformat parse every packet, for files whose header states no length.
class MpegAudioFrames {
public:
    // Seconds of the frames from the start of data, which must be the first frame. NAN when
    // the data does not start with a frame, or uses the free-format bitrate. Junk between
    // frames is skipped; tags at the end (ID3v1, APE) end the count.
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
