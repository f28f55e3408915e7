#include "AudioFormat.h"

#include "engine/length/MediaFormats.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// A local file answers at once; a stuck read gives up rather than hold the caller.
constexpr auto openDeadline = std::chrono::seconds(2);

int pastOpenDeadline(void* deadline) {
    return Clock::now() > *static_cast<Clock::time_point*>(deadline);
}

bool isMovingPicture(const AVStream* stream) {
    return stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
           !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

std::optional<AudioFormat> soundOf(const AVFormatContext* context) {
    const AVStream* sound = nullptr;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* stream = context->streams[i];
        if (isMovingPicture(stream))
            return std::nullopt;
        if (!sound && stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            sound = stream;
    }
    if (!sound || sound->codecpar->sample_rate <= 0 || sound->codecpar->ch_layout.nb_channels <= 0)
        return std::nullopt;
    return AudioFormat{sound->codecpar->sample_rate, sound->codecpar->ch_layout.nb_channels};
}

} // namespace

std::optional<AudioFormat> AudioFormat::ofAudioFile(const std::string& absolutePath) {
    AVFormatContext* context = avformat_alloc_context();
    if (!context)
        return std::nullopt;
    Clock::time_point deadline = Clock::now() + openDeadline;
    context->interrupt_callback = {pastOpenDeadline, &deadline};
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", mediaFormatWhitelist, 0);
    // "file:" names the protocol outright, so nothing in the path can choose another one.
    const std::string url = "file:" + absolutePath;
    const int opened = avformat_open_input(&context, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        return std::nullopt; // avformat_open_input() freed the context
    // Some containers (MP3 above all) state the rate and channels only in their frames.
    std::optional<AudioFormat> format;
    if (avformat_find_stream_info(context, nullptr) >= 0)
        format = soundOf(context);
    avformat_close_input(&context);
    return format;
}
