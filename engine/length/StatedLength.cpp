#include "StatedLength.h"

#include "PlayedStreams.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace {

constexpr double lowestBytesPerSecond = 1000.0 / 8;

// How far the packets may stray from the stated time line: a video's first picture may come a
// few frames in, the sound's priming samples may start it a little before 0, and an index tells
// where the last packet starts, not where it ends.
constexpr double timeLineSlack = 0.5;

// Formats whose index lists every packet, so that it tells where the media end: an AVI's idx1
// (or OpenDML index). Others list some (Matroska's cues: the key frames), which only bound the
// end from below.
bool indexListsEveryPacket(const AVFormatContext* context) {
    return std::string_view(context->iformat->name) == "avi";
}

// Where the stream's index says its last packet starts, if it lists any.
double lastIndexedStartOf(AVStream* stream) {
    const int entries = avformat_index_get_entries_count(stream);
    const AVIndexEntry* last =
        entries > 0 ? avformat_index_get_entry(stream, entries - 1) : nullptr;
    if (!last || last->timestamp == AV_NOPTS_VALUE)
        return NAN;
    const std::int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    return static_cast<double>(last->timestamp - start) * av_q2d(stream->time_base);
}

// Formats that write their index after the media (Matroska's cues): a file cut short loses it
// and keeps the whole's stated length, so only an index read with the header vouches for it.
bool indexFollowsTheMedia(const AVFormatContext* context) {
    return std::string_view(context->iformat->name) == "matroska,webm";
}

} // namespace

double StatedLength::of(const AVFormatContext* context) {
    // A guess from the first bitrate met, which for variable bitrates may be far off.
    if (context->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE)
        return NAN;
    double longest = NAN;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* stream = context->streams[i];
        if (stream->duration > 0) {
            const double length = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
            if (std::isnan(longest) || length > longest)
                longest = length;
        }
    }
    if (std::isnan(longest) && context->duration > 0)
        longest = static_cast<double>(context->duration) / AV_TIME_BASE;
    return longest;
}

bool StatedLength::fits(double stated, double mediaBytes, double sampleBytes, double sampleSeconds,
                        double tolerance) {
    if (!(stated > 0) || !std::isfinite(stated) || stated > longestIn(mediaBytes))
        return false;
    if (!(sampleBytes > 0) || !(sampleSeconds > 0))
        return true;
    const double holds = mediaBytes / (sampleBytes / sampleSeconds);
    return stated <= holds * tolerance;
}

double StatedLength::lastIndexedStart(const AVFormatContext* context) {
    double latest = NAN;
    for (const int stream : playedStreams(context)) {
        const double end = lastIndexedStartOf(context->streams[stream]);
        if (std::isnan(latest) || end > latest)
            latest = end;
    }
    return latest;
}

bool StatedLength::agrees(double stated, const AVFormatContext* context, double firstStart,
                          double seenSeconds) {
    // A figure libavformat took from the first and last timestamps is on the packets' own
    // time line, wherever that starts (an MPEG transport stream's may start anywhere).
    const bool countedFromZero = context->duration_estimation_method != AVFMT_DURATION_FROM_PTS;
    if (countedFromZero && std::abs(firstStart) > timeLineSlack)
        return false;
    const double indexed = lastIndexedStart(context);
    if (std::max(seenSeconds, indexed) > stated + timeLineSlack)
        return false;
    // An index reaching past the packets read came with the file, not from reading it.
    const bool readWithTheHeader = indexed > seenSeconds + timeLineSlack;
    if (!readWithTheHeader && indexFollowsTheMedia(context))
        return false;
    return !(readWithTheHeader && indexListsEveryPacket(context) &&
             indexed + timeLineSlack < stated);
}

double StatedLength::longestIn(double mediaBytes) {
    return mediaBytes / lowestBytesPerSecond;
}
