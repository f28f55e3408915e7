#pragma once

#include "DecodeCheck.h"
#include "StreamSpan.h"

#include <cstdint>
#include <memory>
#include <vector>

struct AVPacket;

class Deadline;
class DemuxedFile;

// One pass over a file's packets from its start, in two steps: a sample at the start (does
// anything decode, and how many bytes a second the file takes), then, when the header's length
// cannot be trusted, the rest, whose packets give the length themselves.
class PacketPass {
public:
    PacketPass(DemuxedFile& file, const Deadline& deadline);

    // Reads until a frame has decoded and a second of playing time has gone by, or a few
    // megabytes of packets, or the file ends.
    void readSample();
    // Reads on to the end of the file, or until the deadline.
    void readToEnd();

    bool decodes() const { return check_.decoded(); }
    // The playing time of the packets read so far: that of the stream the player plays longest
    // (it plays on until its sound and its pictures have both ended).
    double seconds() const;
    // Where the earliest packet read starts on its stream's time line; NAN when none is timed.
    double firstStart() const;
    // The bytes of all packets read so far.
    std::int64_t bytes() const { return bytes_; }
    // Every packet has been read.
    bool whole() const { return ended_; }
    // Where in the file the first packet began; -1 when unknown.
    std::int64_t firstPosition() const { return firstPosition_; }

private:
    bool reading() const;
    double sampledSeconds() const;
    void readOne();
    void count(const AVPacket& packet);

    struct PacketFree {
        void operator()(AVPacket* packet) const;
    };

    DemuxedFile& file_;
    const Deadline& deadline_;
    DecodeCheck check_;
    std::vector<StreamSpan> spans_; // of the audio stream (if any), then the video one
    std::unique_ptr<AVPacket, PacketFree> packet_;
    std::int64_t bytes_ = 0;
    std::int64_t firstPosition_ = -1;
    bool ended_ = false; // the file's end was reached
    bool cut_ = false;   // the deadline stopped the reading
};
