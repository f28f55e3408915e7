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

    // Where the file's own index (read with its header: an AVI's idx1, an MP4's sample tables;
    // else what libavformat noted while reading) says the last packet of the streams the player
    // plays starts, on the time line their packets start from; NAN when it lists none.
    static double lastIndexedStart(const AVFormatContext* context);

    // Whether the stated length agrees with what the packets show of the time: they start where
    // the header counts from (0; an ASF's edited preroll moves every packet, while its stated
    // length moves the other way), neither those read nor the index run on past it (a video
    // stream header stating half its frame rate: the pictures take twice as long), and an index
    // that lists every packet does not end well before it (an AVI stream header's frame count
    // edited). Where the index follows the media (Matroska), it must have been read with the
    // header: a cut file keeps the whole's stated length but not its index.
    static bool agrees(double stated, const AVFormatContext* context, double firstStart,
                       double seenSeconds);

    // The longest time that many bytes can play: at 1 kbit/s, below any codec a player meets
    // (the thriftiest speech codecs use 4.75 kbit/s).
    static double longestIn(double mediaBytes);
};
