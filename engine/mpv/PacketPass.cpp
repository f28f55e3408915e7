/*
 * Reads a demuxed file packet by packet, handing each to a decode check while measuring the time
 * covered by one chosen stream. A pass may stop after a short sample or run on to the end, and
 * both loops share the same counters, so a later call continues where the earlier one stopped.
 * Once the end or the deadline has ended reading, neither loop reads again.
 */
#include "PacketPass.h"

#include "Deadline.h"
#include "DemuxedFile.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <memory>

namespace {

constexpr double sampleSeconds = 1.0;
// A player meets undecodable stretches at the start of damaged files; a few megabytes of them
// with no frame at all means nothing will come.
constexpr std::int64_t bytesWithoutAFrame = 4 * 1024 * 1024;

// Audio wins over video whatever the stream order: with video at 0 and audio at 1 this gives 1.
// With neither it gives -1, which matches no packet and makes seconds() return 0.
int timedStream(const AVFormatContext* context) {
    for (const AVMediaType type : {AVMEDIA_TYPE_AUDIO, AVMEDIA_TYPE_VIDEO}) {
        for (unsigned i = 0; i < context->nb_streams; ++i) {
            if (context->streams[i]->codecpar->codec_type == type)
                return static_cast<int>(i);
        }
    }
    return -1;
}

struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

} // namespace

PacketPass::PacketPass(DemuxedFile& file, const Deadline& deadline)
    : file_(file), deadline_(deadline), check_(file.context()), timed_(timedStream(file.context())),
      firstStart_(NAN), lastEnd_(NAN) {}

void PacketPass::readSample() {
    if (!check_.possible())
        return; // no stream the player would play can be decoded: no need to read
    while (reading()) {
        if (decodes() && seconds() >= sampleSeconds)
            return;
        if (!decodes() && bytes_ > bytesWithoutAFrame)
            return;
        readOne();
    }
}

void PacketPass::readToEnd() {
    while (reading())
        readOne();
}

bool PacketPass::reading() const {
    return !ended_ && !cut_ && !deadline_.passed();
}

double PacketPass::seconds() const {
    if (timed_ < 0)
        return 0;
    const AVRational timeBase = file_.context()->streams[timed_]->time_base;
    const double byTimestamps = std::isnan(firstStart_) ? 0 : lastEnd_ - firstStart_;
    // Durations miss gaps and timestamps may be absent, so the larger counts: at 1/1000, durations
    // of 800 within a span of 1200 give 1.2 s.
    return std::max(durations_, byTimestamps) * av_q2d(timeBase);
}

void PacketPass::readOne() {
    const std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    if (!packet || av_read_frame(file_.context(), packet.get()) < 0) {
        // A read that fails after the deadline says nothing about the file's end, so the check is
        // drained only when time remained.
        cut_ = deadline_.passed();
        ended_ = !cut_;
        if (ended_)
            check_.drain();
        return;
    }
    bytes_ += packet->size;
    // FFmpeg gives -1 for an unknown position, so this keeps trying until a packet has one.
    if (firstPosition_ < 0)
        firstPosition_ = packet->pos;
    check_.feed(packet.get());
    if (packet->stream_index != timed_ || packet->duration < 0)
        return;
    const auto duration = static_cast<double>(packet->duration);
    durations_ += duration;
    if (packet->pts != AV_NOPTS_VALUE) {
        const auto start = static_cast<double>(packet->pts);
        // Packets come in decoding order, where pts can step backwards, hence the minimum and
        // maximum rather than first and last.
        firstStart_ = std::isnan(firstStart_) ? start : std::min(firstStart_, start);
        lastEnd_ = std::isnan(lastEnd_) ? start + duration : std::max(lastEnd_, start + duration);
    }
}
