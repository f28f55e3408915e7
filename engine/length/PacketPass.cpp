#include "PacketPass.h"

#include "Deadline.h"
#include "DemuxedFile.h"
#include "PlayedStreams.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>

namespace {

// A sample ends after a second of playing time or a few megabytes of packets, whichever comes
// first. A player meets undecodable stretches at the start of damaged files, but a few megabytes
// of them without a frame mean that none will come.
constexpr double sampledSecondsEnough = 1.0;
constexpr std::int64_t sampledBytesEnough = 4 * 1024 * 1024;

} // namespace

void PacketPass::PacketFree::operator()(AVPacket* packet) const {
    av_packet_free(&packet);
}

PacketPass::PacketPass(DemuxedFile& file, const Deadline& deadline)
    : file_(file), deadline_(deadline), check_(file.context()), packet_(av_packet_alloc()) {
    for (const int stream : playedStreams(file.context()))
        spans_.emplace_back(stream, file.context()->streams[stream]->time_base);
}

void PacketPass::readSample() {
    if (!check_.possible())
        return; // no stream the player would play can be decoded: no need to read
    while (reading() && bytes_ < sampledBytesEnough &&
           !(decodes() && sampledSeconds() >= sampledSecondsEnough))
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
    double longest = 0;
    for (const StreamSpan& span : spans_)
        longest = std::max(longest, span.seconds());
    return longest;
}

double PacketPass::firstStart() const {
    double earliest = NAN;
    for (const StreamSpan& span : spans_) {
        if (std::isnan(earliest) || span.firstStart() < earliest)
            earliest = span.firstStart();
    }
    return earliest;
}

// A sample is timed by the sound where there is any: pictures of a damaged header may run at any
// rate, and the sample is to tell what a second of the file takes.
double PacketPass::sampledSeconds() const {
    return spans_.empty() ? 0 : spans_.front().seconds();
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
    for (StreamSpan& span : spans_)
        span.add(packet);
}
