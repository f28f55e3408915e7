#include "MediaLength.h"

#include "MediaFormats.h"
#include "MpegAudioFrames.h"
#include "WholeSeconds.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <map>
#include <mutex>

namespace {

using Clock = std::chrono::steady_clock;

// No file on a local disk needs longer; a stuck read gives up instead of freezing the caller.
constexpr auto readDeadline = std::chrono::seconds(3);

int pastDeadline(void* deadline) {
    return Clock::now() > *static_cast<Clock::time_point*>(deadline);
}

// A length is asked for again and again (each row asks twice); a file that did not change keeps
// its answer.
struct CachedLength {
    off_t size;
    long long modifiedNs;
    int seconds;
};
std::mutex cacheLock;
std::map<std::string, CachedLength> cache;

double seconds(int64_t value, AVRational timeBase) {
    return value * av_q2d(timeBase);
}

// The container's own figure for its length, or NAN when its header gives none. Without
// avformat_find_stream_info() libavformat never guesses one from the bitrate, so a figure
// here is one the file states.
double statedLength(const AVFormatContext* context) {
    double longest = NAN;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* stream = context->streams[i];
        if (stream->duration > 0) {
            const double length = seconds(stream->duration, stream->time_base);
            if (std::isnan(longest) || length > longest)
                longest = length;
        }
    }
    if (std::isnan(longest) && context->duration > 0)
        longest = seconds(context->duration, AV_TIME_BASE_Q);
    return longest;
}

// The length found by reading every packet: for files whose header states none, above all MP3
// without a Xing or Info header, whose bitrate estimate is far off for VBR.
double scannedLength(AVFormatContext* context) {
    // av_find_best_stream() wants stream details that only avformat_find_stream_info() fills in;
    // the first audio stream, else the first video stream, will do.
    int best = -1;
    for (const AVMediaType type : {AVMEDIA_TYPE_AUDIO, AVMEDIA_TYPE_VIDEO}) {
        for (unsigned i = 0; best < 0 && i < context->nb_streams; ++i) {
            if (context->streams[i]->codecpar->codec_type == type)
                best = static_cast<int>(i);
        }
    }
    if (best < 0)
        return 0;
    const AVRational timeBase = context->streams[best]->time_base;
    AVPacket* packet = av_packet_alloc();
    int64_t total = 0;
    int64_t firstStart = AV_NOPTS_VALUE;
    int64_t lastEnd = AV_NOPTS_VALUE;
    while (packet && av_read_frame(context, packet) >= 0) {
        if (packet->stream_index == best) {
            total += packet->duration;
            if (packet->pts != AV_NOPTS_VALUE) {
                if (firstStart == AV_NOPTS_VALUE || packet->pts < firstStart)
                    firstStart = packet->pts;
                const int64_t end = packet->pts + packet->duration;
                if (lastEnd == AV_NOPTS_VALUE || end > lastEnd)
                    lastEnd = end;
            }
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    const double byDurations = seconds(total, timeBase);
    const double byTimestamps =
        firstStart == AV_NOPTS_VALUE ? 0 : seconds(lastEnd - firstStart, timeBase);
    return std::max(byDurations, byTimestamps);
}

// The play time of an MP3 without a Xing or Info header, from its frame headers; NAN when the
// file will not map or its frames cannot be walked.
double walkedMp3Length(const std::string& path, int64_t firstFrame) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return NAN;
    struct stat info {};
    const bool sized = ::fstat(fd, &info) == 0 && info.st_size > firstFrame && firstFrame >= 0;
    void* mapped =
        sized ? ::mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0)
              : MAP_FAILED;
    ::close(fd);
    if (mapped == MAP_FAILED)
        return NAN;
    const std::string_view data(static_cast<const char*>(mapped),
                                static_cast<size_t>(info.st_size));
    const double length = MpegAudioFrames::seconds(data.substr(static_cast<size_t>(firstFrame)));
    ::munmap(mapped, static_cast<size_t>(info.st_size));
    return length;
}

} // namespace

int MediaLength::seconds(const std::string& absolutePath) {
    struct stat info {};
    if (::stat(absolutePath.c_str(), &info) != 0)
        return -1;
    const long long modifiedNs = info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec;
    {
        std::lock_guard lock(cacheLock);
        const auto found = cache.find(absolutePath);
        if (found != cache.end() && found->second.size == info.st_size &&
            found->second.modifiedNs == modifiedNs)
            return found->second.seconds;
    }
    const double length = measure(absolutePath);
    const int whole = length < 0 ? -1 : wholeSeconds(length);
    std::lock_guard lock(cacheLock);
    cache[absolutePath] = {info.st_size, modifiedNs, whole};
    return whole;
}

double MediaLength::measure(const std::string& absolutePath) {
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_FATAL); });

    AVFormatContext* context = avformat_alloc_context();
    if (!context)
        return -1;
    Clock::time_point deadline = Clock::now() + readDeadline;
    context->interrupt_callback = {pastDeadline, &deadline};

    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", mediaFormatWhitelist, 0);
    // "file:" names the protocol outright, so nothing in the path can choose another one.
    const std::string url = "file:" + absolutePath;
    const int opened = avformat_open_input(&context, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        return -1; // avformat_open_input() freed the context

    double length = statedLength(context);
    if (std::isnan(length) && std::string_view(context->iformat->name) == "mp3")
        length = walkedMp3Length(absolutePath, avio_tell(context->pb)); // where the frames begin
    if (std::isnan(length))
        length = scannedLength(context);
    avformat_close_input(&context);
    return length;
}
