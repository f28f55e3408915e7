/*
 * Picks at most one audio and one video stream from an opened context, by the lowest index of each
 * type.
 */
#include "PlayedStreams.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

int firstStream(const AVFormatContext* context, AVMediaType type) {
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* stream = context->streams[i];
        if (stream->codecpar->codec_type == type &&
            !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

std::vector<int> playedStreams(const AVFormatContext* context) {
    std::vector<int> streams;
    // The order matters: PacketPass times its sample by the first entry, which is the sound where
    // there is any.
    for (const AVMediaType type : {AVMEDIA_TYPE_AUDIO, AVMEDIA_TYPE_VIDEO}) {
        const int stream = firstStream(context, type);
        if (stream >= 0)
            streams.push_back(stream);
    }
    return streams;
}
