#pragma once

struct AVFormatContext;

// The length a file's header states, and whether the file's bytes can hold it. Headers lie: a
// cut download keeps the length of the whole, a damaged field says 13 years. A stated length is
// only believed when the file is big enough to play that long.
class StatedLength {
public:
    // The container's figure (from its header, or from the first and last timestamps), or NAN
    // when it gives none: libavformat's guess from the bitrate is no figure of the file's.
    static double of(const AVFormatContext* context);

    // Whether media bytes at the rate of a sample of the file's packets can play for the stated
    // time, give or take the tolerance (a factor: how far variable bitrates may stray from the
    // sample). Without a usable sample, only the lowest bitrate of all bounds it.
    static bool fits(double stated, double mediaBytes, double sampleBytes, double sampleSeconds,
                     double tolerance);

    // The longest time that many bytes can play: at 1 kbit/s, below any codec a player meets
    // (the thriftiest speech codecs use 4.75 kbit/s).
    static double longestIn(double mediaBytes);
};
