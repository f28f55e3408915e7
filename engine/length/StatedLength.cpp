#include "StatedLength.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <cmath>

namespace {

constexpr double lowestBytesPerSecond = 1000.0 / 8;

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

double StatedLength::longestIn(double mediaBytes) {
    return mediaBytes / lowestBytesPerSecond;
}
