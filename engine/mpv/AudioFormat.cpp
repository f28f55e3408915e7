/*
 * Finds the sample rate and channel count of a file's first sound stream. It gives nothing for a
 * file that cannot be opened, has no sound or carries a moving picture, and looks past the opened
 * headers only when they leave the rate or channels unknown.
 */
#include "AudioFormat.h"

#include "engine/length/Deadline.h"
#include "engine/length/DemuxedFile.h"
#include "engine/length/OpenedFile.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <chrono>

namespace {

// A local file answers at once; a stuck read gives up rather than hold the caller.
constexpr auto openDeadline = std::chrono::seconds(2);

// libavformat shows a cover as a video stream too; without the second test a song with a cover
// would be taken for a film.
bool isMovingPicture(const AVStream* stream) {
    return stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
           !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

const AVStream* soundStream(const AVFormatContext* context) {
    for (unsigned i = 0; i < context->nb_streams; ++i)
        if (context->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            return context->streams[i];
    return nullptr;
}

bool hasMovingPicture(const AVFormatContext* context) {
    for (unsigned i = 0; i < context->nb_streams; ++i)
        if (isMovingPicture(context->streams[i]))
            return true;
    return false;
}

// Zero in either field means not known yet.
bool known(const AVStream* sound) {
    return sound->codecpar->sample_rate > 0 && sound->codecpar->ch_layout.nb_channels > 0;
}

} // namespace

std::optional<AudioFormat> AudioFormat::ofAudioFile(const std::string& absolutePath) {
    const Deadline deadline(openDeadline);
    const std::optional<OpenedFile> file = OpenedFile::open(absolutePath);
    const std::unique_ptr<DemuxedFile> demuxed =
        file
            ? DemuxedFile::open(*file, absolutePath, deadline, nullptr, DemuxedFile::Pictures::Skip)
            : nullptr;
    if (!demuxed)
        return std::nullopt;
    // Some containers (MP3 above all) state the rate and channels only in their frames.
    const AVStream* sound = soundStream(demuxed->context());
    // A file without sound skips the search and is turned away below.
    if (sound && !known(sound) && !demuxed->findStreamDetails())
        return std::nullopt;
    // Chosen afresh, as the search may have changed what the context holds; the moving picture is
    // looked for only now for the same reason.
    sound = soundStream(demuxed->context());
    if (!sound || !known(sound) || hasMovingPicture(demuxed->context()))
        return std::nullopt;
    return AudioFormat{sound->codecpar->sample_rate, sound->codecpar->ch_layout.nb_channels};
}
