#pragma once

#include <cmath>
#include <optional>

struct AVPacket;
struct AVRational;

// The playing time one stream's packets cover, from the start of the first to the end of the
// last, in seconds.
//
// A packet cut short by the end of the file is counted only when it is the stream's last: a cut
// download ends that way. One that packets still follow had a chunk claiming more bytes than the
// file holds (a flipped bit in a size) and took the rest of the file into itself: what a parser
// splits that into is no media, and the player's decoders give up on it. The stream's time then
// ends where that packet begins.
class StreamSpan {
public:
    StreamSpan(int stream, const AVRational& timeBase);

    // Packets of other streams are passed over.
    void add(const AVPacket& packet);
    double seconds() const;
    // Where the first packet starts on the stream's time line; NAN before any is timed.
    double firstStart() const;

private:
    // In the stream's units, as doubles: a damaged file's timestamps may be anything, and sums
    // of them must not overflow.
    struct Times {
        double durations = 0;
        // Packets that came before libavformat could time any: an MP3 whose first frame is
        // damaged tells its sample rate only with the next, once the first has been given out.
        // They last as long as the first timed packet.
        int untimedAtStart = 0;
        bool timedYet = false;
        double firstStart = NAN;
        double lastEnd = NAN;
    };

    void count(const AVPacket& packet);

    int stream_;
    double secondsPerTick_;
    Times times_;
    std::optional<Times> beforeCut_; // the times before a packet cut short was counted
    bool ended_ = false;             // packets followed one cut short: nothing more counts
};
