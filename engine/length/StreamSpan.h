#pragma once

#include <cmath>

struct AVPacket;
struct AVRational;

// The playing time one stream's packets cover, from the start of the first to the end of the
// last whole one, in seconds.
class StreamSpan {
public:
    StreamSpan(int stream, const AVRational& timeBase);

    int stream() const { return stream_; }
    // Packets of other streams are passed over.
    void add(const AVPacket& packet);
    double seconds() const;
    // Where the first packet starts on the stream's time line; NAN before any is timed.
    double firstStart() const;

private:
    int stream_;
    double secondsPerTick_;
    // In the stream's units, as doubles: a damaged file's timestamps may be anything, and sums
    // of them must not overflow.
    double durations_ = 0;
    // Packets that came before libavformat could time any: an MP3 whose first frame is damaged
    // tells its sample rate only with the next, once the first has been given out. They last
    // as long as the first timed packet.
    int untimedAtStart_ = 0;
    bool timedYet_ = false;
    double firstStart_ = NAN;
    double lastEnd_ = NAN;
    bool cutShort_ = false; // a packet ran past the end of the file: nothing after it counts
};
