#include "StreamSpan.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>

StreamSpan::StreamSpan(int stream, const AVRational& timeBase)
    : stream_(stream), secondsPerTick_(av_q2d(timeBase)) {}

void StreamSpan::add(const AVPacket& packet) {
    if (packet.stream_index != stream_ || packet.duration < 0 || cutShort_)
        return;
    // A packet cut short by the end of the file, its chunk claiming more bytes than the file
    // holds (a flipped bit in a size), takes the rest of the file into itself: what a parser
    // splits that into is no media, and the player's decoders give up on it. The stream's time
    // ends where that packet begins.
    if (packet.flags & AV_PKT_FLAG_CORRUPT) {
        cutShort_ = true;
        return;
    }
    if (!timedYet_ && packet.duration == 0 && packet.pts == AV_NOPTS_VALUE) {
        ++untimedAtStart_;
        return;
    }
    const auto duration = static_cast<double>(packet.duration);
    const double before = timedYet_ ? 0 : duration * untimedAtStart_;
    timedYet_ = true;
    durations_ += before + duration;
    if (packet.pts != AV_NOPTS_VALUE) {
        const auto start = static_cast<double>(packet.pts);
        firstStart_ = std::isnan(firstStart_) ? start - before : std::min(firstStart_, start);
        lastEnd_ = std::isnan(lastEnd_) ? start + duration : std::max(lastEnd_, start + duration);
    }
}

double StreamSpan::seconds() const {
    const double byTimestamps = std::isnan(firstStart_) ? 0 : lastEnd_ - firstStart_;
    return std::max(durations_, byTimestamps) * secondsPerTick_;
}

double StreamSpan::firstStart() const {
    return firstStart_ * secondsPerTick_;
}
