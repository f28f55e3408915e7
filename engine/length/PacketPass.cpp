#include "PacketPass.h"

#include "Deadline.h"
#include "DemuxedFile.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>

namespace {

// A sample ends after a second of playing time or a few megabytes of packets, whichever comes
// first. A player meets undecodable stretches at the start of damaged files, but a few megabytes
// of them without a frame mean that none will come.
constexpr double sampledSecondsEnough = 1.0;
constexpr std::int64_t sampledBytesEnough = 4 * 1024 * 1024;

int timedStream(const AVFormatContext* context) {
    for (const AVMediaType type : {AVMEDIA_TYPE_AUDIO, AVMEDIA_TYPE_VIDEO}) {
        for (unsigned i = 0; i < context->nb_streams; ++i) {
            if (context->streams[i]->codecpar->codec_type == type)
                return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace

void PacketPass::PacketFree::operator()(AVPacket* packet) const {
    av_packet_free(&packet);
}

PacketPass::PacketPass(DemuxedFile& file, const Deadline& deadline)
    : file_(file), deadline_(deadline), check_(file.context()), timed_(timedStream(file.context())),
      packet_(av_packet_alloc()), firstStart_(NAN), lastEnd_(NAN) {}

void PacketPass::readSample() {
    if (!check_.possible())
        return; // no stream the player would play can be decoded: no need to read
    while (reading() && bytes_ < sampledBytesEnough &&
           !(decodes() && seconds() >= sampledSecondsEnough))
        readOne();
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
    return std::max(durations_, byTimestamps) * av_q2d(timeBase);
}

void PacketPass::readOne() {
    AVPacket* packet = packet_.get();
    if (!packet || av_read_frame(file_.context(), packet) < 0) {
        cut_ = deadline_.passed();
        ended_ = !cut_;
        if (ended_)
            check_.drain();
        return;
    }
    count(*packet);
    av_packet_unref(packet);
}

void PacketPass::count(const AVPacket& packet) {
    // A cover inside the file comes first as a packet of its own, from within the tags: it is
    // neither where the media begin nor part of their bytes, and counting it made a tagged MP3's
    // first second look far too dense for its stated length, which then was counted frame by
    // frame from within the tags.
    if (file_.context()->streams[packet.stream_index]->disposition & AV_DISPOSITION_ATTACHED_PIC)
        return;
    bytes_ += packet.size;
    if (firstPosition_ < 0)
        firstPosition_ = packet.pos;
    check_.feed(&packet);
    if (packet.stream_index != timed_ || packet.duration < 0)
        return;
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
