#include "MediaLength.h"

#include "AllocationCeiling.h"
#include "Deadline.h"
#include "DemuxedFile.h"
#include "LengthCache.h"
#include "MpegAudioFrames.h"
#include "OpenedFile.h"
#include "PacketPass.h"
#include "StatedLength.h"
#include "TagReading.h"
#include "WholeSeconds.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string_view>

namespace {

// No file on a local disk needs longer; a stuck or endless read gives up instead of holding
// the caller.
constexpr auto readDeadline = std::chrono::seconds(3);

// How far a stated length may go beyond what the file holds at the bitrate of its first second.
// Counting MP3 frames is cheap, so any real doubt sends us counting; counting another format's
// packets reads it all, so only a plain lie does (video bitrates vary that much).
constexpr double mp3Tolerance = 1.1;
constexpr double otherTolerance = 2.0;

LengthCache cache;

void setUpLibraries() {
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    AllocationCeiling::apply();
}

// The playing time of the whole, from that of a part that ran out of time: the rest plays at
// the same rate of bytes.
double extrapolated(double seconds, double bytesDone, double bytesInAll) {
    return bytesDone > 0 ? seconds * std::max(1.0, bytesInAll / bytesDone) : seconds;
}

bool isMp3(const AVFormatContext* context) {
    return std::string_view(context->iformat->name) == "mp3";
}

// Where the media begin: at the first packet, wherever the header is (an MP4's may be last).
std::int64_t mediaStart(const OpenedFile& file, const DemuxedFile& demuxed,
                        const PacketPass& packets) {
    const std::int64_t first =
        packets.firstPosition() >= 0 ? packets.firstPosition() : demuxed.headerEnd();
    return std::clamp(first, std::int64_t{0}, static_cast<std::int64_t>(file.size()));
}

double mediaBytes(const OpenedFile& file, std::int64_t start) {
    return static_cast<double>(file.size()) - static_cast<double>(start);
}

// The play time of an MP3 by its frame headers, from the first frame (within the file); NAN
// when no frame begins there.
double walkedMp3Length(const OpenedFile& file, std::int64_t firstFrame, const Deadline& deadline) {
    const auto reader = [&file](std::uint64_t offset, unsigned char* into, std::size_t size) {
        return file.readAt(offset, into, size);
    };
    const auto start = static_cast<std::uint64_t>(firstFrame);
    const MpegAudioFrames::Walk walk = MpegAudioFrames::walk(reader, start, &deadline);
    if (walk.finished || std::isnan(walk.seconds))
        return walk.seconds;
    return extrapolated(walk.seconds, static_cast<double>(walk.end - start),
                        mediaBytes(file, firstFrame));
}

// The playing time when the header's figure cannot be believed, or there is none.
double countedLength(const OpenedFile& file, DemuxedFile& demuxed, PacketPass& packets,
                     std::int64_t mediaStart, const Deadline& deadline) {
    if (isMp3(demuxed.context())) {
        const double walked = walkedMp3Length(file, mediaStart, deadline);
        if (!std::isnan(walked))
            return walked;
    }
    packets.readToEnd();
    if (packets.whole())
        return packets.seconds();
    return extrapolated(packets.seconds(), static_cast<double>(demuxed.position() - mediaStart),
                        mediaBytes(file, mediaStart));
}

// The playing time of a file whose packets decode: the packets' own when all have been read,
// else the header's figure when the file can hold it and its packets keep to it, else counted.
double playingTime(const OpenedFile& file, DemuxedFile& demuxed, PacketPass& packets,
                   std::int64_t start, const Deadline& deadline) {
    if (packets.whole() && packets.seconds() > 0)
        return packets.seconds();
    const double stated = StatedLength::of(demuxed.context());
    const double tolerance = isMp3(demuxed.context()) ? mp3Tolerance : otherTolerance;
    if (StatedLength::fits(stated, mediaBytes(file, start), static_cast<double>(packets.bytes()),
                           packets.seconds(), tolerance) &&
        StatedLength::agrees(stated, demuxed.context(), packets.firstStart(), packets.seconds()))
        return stated;
    return countedLength(file, demuxed, packets, start, deadline);
}

} // namespace

int MediaLength::secondsOrUnreadable(const std::string& absolutePath) {
    return describe(absolutePath).seconds;
}

MediaLength::Description MediaLength::describe(const std::string& absolutePath) {
    return describe(absolutePath, Deadline(readDeadline));
}

MediaLength::Description MediaLength::describe(const std::string& absolutePath,
                                               const Deadline& deadline) {
    setUpLibraries();
    const std::optional<OpenedFile> file = OpenedFile::open(absolutePath);
    if (!file)
        return {noFile, {}};
    if (std::optional<Description> known = cache.find(absolutePath, file->info()))
        return std::move(*known);
    Description description;
    const std::optional<double> length =
        measure(*file, absolutePath, deadline, &description.tags, &description.refused);
    description.seconds = length ? wholeSeconds(*length) : unreadable;
    // An answer cut short may be better another time; a refusal would cost as much again.
    description.guessed = deadline.passed() && !description.refused;
    if (!description.guessed)
        cache.store(absolutePath, file->info(), description);
    return description;
}

void MediaLength::withEmbeddedPicture(
    const std::string& absolutePath,
    const std::function<void(const unsigned char* bytes, std::size_t size)>& use) {
    setUpLibraries();
    const Deadline deadline(readDeadline);
    const std::optional<OpenedFile> file = OpenedFile::open(absolutePath);
    const std::unique_ptr<DemuxedFile> demuxed =
        file ? DemuxedFile::open(*file, absolutePath, deadline) : nullptr;
    if (!demuxed)
        return;
    const AVFormatContext* context = demuxed->context();
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVPacket& picture = context->streams[i]->attached_pic;
        if ((context->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC) && picture.size > 0) {
            use(picture.data, static_cast<std::size_t>(picture.size));
            return;
        }
    }
}

std::string MediaLength::embeddedPicture(const std::string& absolutePath) {
    std::string picture;
    withEmbeddedPicture(absolutePath, [&picture](const unsigned char* bytes, std::size_t size) {
        picture.assign(reinterpret_cast<const char*>(bytes), size);
    });
    return picture;
}

std::size_t MediaLength::embeddedPicture(const std::string& absolutePath, unsigned char* into,
                                         std::size_t capacity) {
    std::size_t whole = 0;
    withEmbeddedPicture(absolutePath, [&](const unsigned char* bytes, std::size_t size) {
        whole = size;
        if (into)
            std::memcpy(into, bytes, std::min(size, capacity));
    });
    return whole;
}

bool MediaLength::refused(const std::string& absolutePath) {
    const std::optional<OpenedFile> file = OpenedFile::open(absolutePath);
    if (!file)
        return false;
    if (std::optional<Description> known = cache.find(absolutePath, file->info()))
        return known->refused;
    if (!DemuxedFile::headerTooCostly(*file))
        return false;
    cache.store(absolutePath, file->info(), Description{unreadable, {}, false, true});
    return true;
}

int MediaLength::seconds(const std::string& absolutePath) {
    return std::max(0, secondsOrUnreadable(absolutePath));
}

std::optional<double> MediaLength::measure(const std::string& absolutePath) {
    setUpLibraries();
    const Deadline deadline(readDeadline);
    const std::optional<OpenedFile> file = OpenedFile::open(absolutePath);
    return file ? measure(*file, absolutePath, deadline) : std::nullopt;
}

std::optional<double> MediaLength::measure(const OpenedFile& file, const std::string& name,
                                           const Deadline& deadline, FileTags* tags,
                                           bool* refused) {
    const std::unique_ptr<DemuxedFile> demuxed =
        DemuxedFile::open(file, name, deadline, refused, DemuxedFile::Pictures::Skip);
    if (!demuxed)
        return std::nullopt;
    if (tags) {
        *tags = tagsOf(demuxed->context(), file);
        tags->coverInside = tags->coverInside || demuxed->pictureSkipped();
    }
    PacketPass packets(*demuxed, deadline);
    packets.readSample();
    if (!packets.decodes())
        return std::nullopt;
    const std::int64_t start = mediaStart(file, *demuxed, packets);
    const double length = std::min(playingTime(file, *demuxed, packets, start, deadline),
                                   StatedLength::longestIn(mediaBytes(file, start)));
    if (!(length > 0))
        return std::nullopt; // nothing to play: the player ends at once, as with a failure
    return length;
}
