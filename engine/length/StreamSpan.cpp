/*
 * Adds up one stream's playing time in time base ticks, packet by packet, both as a sum of
 * durations and as the range its timestamps cover; seconds are worked out only when asked for.
 */
#include "StreamSpan.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>

StreamSpan::StreamSpan(int stream, const AVRational& timeBase)
    : stream_(stream), secondsPerTick_(av_q2d(timeBase)) {}

void StreamSpan::add(const AVPacket& packet) {
    if (packet.stream_index != stream_ || packet.duration < 0 || ended_)
        return;
    // A corrupt packet counts only while it is the stream's last: when another follows, the totals
    // return to those before it and stay there.
    if (beforeCut_) {
        times_ = *beforeCut_;
        ended_ = true;
        return;
    }
    if (packet.flags & AV_PKT_FLAG_CORRUPT)
        beforeCut_ = times_;
    count(packet);
}

void StreamSpan::count(const AVPacket& packet) {
    if (!times_.timedYet && packet.duration == 0 && packet.pts == AV_NOPTS_VALUE) {
        ++times_.untimedAtStart;
        return;
    }
    const auto duration = static_cast<double>(packet.duration);
    // Untimed packets at the start are credited with the first timed one's duration: three of
    // them, then pts 4000 lasting 1000, give a start of 1000 and durations of 4000.
    const double before = times_.timedYet ? 0 : duration * times_.untimedAtStart;
    times_.timedYet = true;
    times_.durations += before + duration;
    if (packet.pts != AV_NOPTS_VALUE) {
        const auto start = static_cast<double>(packet.pts);
        times_.firstStart =
            std::isnan(times_.firstStart) ? start - before : std::min(times_.firstStart, start);
        times_.lastEnd = std::isnan(times_.lastEnd) ? start + duration
                                                    : std::max(times_.lastEnd, start + duration);
    }
}

double StreamSpan::seconds() const {
    const double byTimestamps =
        std::isnan(times_.firstStart) ? 0 : times_.lastEnd - times_.firstStart;
    return std::max(times_.durations, byTimestamps) * secondsPerTick_;
}

double StreamSpan::firstStart() const {
    return times_.firstStart * secondsPerTick_;
}
