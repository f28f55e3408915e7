#include "MpegAudioFrames.h"

#include "Deadline.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// kbit/s by bitrate index 1..14.
constexpr int bitratesV1[3][14] = {
    {32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}, // layer I
    {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},    // layer II
    {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},     // layer III
};
constexpr int bitratesV2[3][14] = {
    {32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256}, // layer I
    {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},      // layer II
    {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},      // layer III
};
constexpr int sampleRatesV1[3] = {44100, 48000, 32000};

// The largest frame any header can describe (layer II, 160 kbit/s at 8 kHz, padded), and the
// header of the frame after it: enough to tell a frame from junk.
constexpr std::size_t largestFrame = 2881;
constexpr std::size_t frameAndNextHeader = largestFrame + 4;

// How many frames go by between looks at the clock.
constexpr unsigned framesPerClockLook = 256;

using Header = MpegAudioFrames::Header;

bool sameStream(const Header& a, const Header& b) {
    return a.version == b.version && a.layer == b.layer && a.sampleRate == b.sampleRate;
}

// The whole size of an ID3v2 tag at the start of the bytes, or 0 when there is none.
std::size_t id3v2Size(const unsigned char* bytes, std::size_t size) {
    if (size < 10 || std::memcmp(bytes, "ID3", 3) != 0 || bytes[3] == 0xFF || bytes[4] == 0xFF)
        return 0;
    std::size_t body = 0;
    for (int i = 6; i < 10; ++i) {
        if (bytes[i] & 0x80)
            return 0;
        body = body << 7 | bytes[i];
    }
    const bool footer = bytes[5] & 0x10;
    return 10 + body + (footer ? 10 : 0);
}

class FrameWalk {
public:
    FrameWalk(const ByteWindow::Reader& read, const Header& first) : window_(read), first_(first) {}

    // A frame of the stream at the offset, whole in the file.
    std::optional<Header> frameAt(std::uint64_t offset) {
        std::size_t available = 0;
        const unsigned char* bytes = window_.at(offset, frameAndNextHeader, available);
        Header header{};
        if (!parse(bytes, available, header) || static_cast<std::size_t>(header.bytes) > available)
            return std::nullopt;
        return header;
    }

    // Where the frames go on after junk at the offset: the next ID3v2 tag, or the next place
    // where two frames of the stream follow each other, which junk rarely imitates. Nothing
    // when none comes within the longest run of junk allowed, or before the file ends.
    std::optional<std::uint64_t> resume(std::uint64_t offset) {
        for (std::uint64_t next = offset; next - offset <= MpegAudioFrames::longestJunk; ++next) {
            std::size_t available = 0;
            const unsigned char* bytes = window_.at(next, frameAndNextHeader, available);
            if (available < 4)
                return std::nullopt;
            if (id3v2Size(bytes, available) > 0 || framePairAt(bytes, available))
                return next;
        }
        return std::nullopt;
    }

    // The size of an ID3v2 tag at the offset, 0 when there is none.
    std::size_t tagAt(std::uint64_t offset) {
        std::size_t available = 0;
        const unsigned char* bytes = window_.at(offset, 10, available);
        return id3v2Size(bytes, available);
    }

private:
    bool parse(const unsigned char* bytes, std::size_t size, Header& header) const {
        return MpegAudioFrames::parse(bytes, size, header) && sameStream(header, first_);
    }

    bool framePairAt(const unsigned char* bytes, std::size_t available) const {
        Header frame{}, following{};
        return parse(bytes, available, frame) &&
               static_cast<std::size_t>(frame.bytes) + 4 <= available &&
               parse(bytes + frame.bytes, available - frame.bytes, following);
    }

    ByteWindow window_;
    Header first_;
};

} // namespace

bool MpegAudioFrames::parse(const unsigned char* bytes, std::size_t size, Header& header) {
    if (size < 4 || bytes[0] != 0xFF || (bytes[1] & 0xE0) != 0xE0)
        return false;
    const int versionBits = (bytes[1] >> 3) & 3;
    const int layerBits = (bytes[1] >> 1) & 3;
    const int bitrateIndex = bytes[2] >> 4;
    const int rateIndex = (bytes[2] >> 2) & 3;
    const int padding = (bytes[2] >> 1) & 1;
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 ||
        rateIndex == 3)
        return false;
    header.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
    header.layer = 4 - layerBits;
    header.sampleRate = sampleRatesV1[rateIndex] / (header.version == 1   ? 1
                                                    : header.version == 2 ? 2
                                                                          : 4);
    const int kbps =
        (header.version == 1 ? bitratesV1 : bitratesV2)[header.layer - 1][bitrateIndex - 1];
    const int bitrate = kbps * 1000;
    if (header.layer == 1) {
        header.samples = 384;
        header.bytes = (12 * bitrate / header.sampleRate + padding) * 4;
    } else if (header.layer == 2 || header.version == 1) {
        header.samples = 1152;
        header.bytes = 144 * bitrate / header.sampleRate + padding;
    } else {
        header.samples = 576;
        header.bytes = 72 * bitrate / header.sampleRate + padding;
    }
    return true;
}

MpegAudioFrames::Walk MpegAudioFrames::walk(const ByteWindow::Reader& read, std::uint64_t start,
                                            const Deadline* deadline) {
    Walk walk;
    unsigned char bytes[4] = {};
    Header first{};
    if (read(start, bytes, 4) < 4 || !parse(bytes, 4, first))
        return walk;
    FrameWalk frames(read, first);
    long long samples = 0;
    std::uint64_t at = start;
    walk.end = start;
    for (unsigned counted = 1;; ++counted) {
        if (deadline && counted % framesPerClockLook == 0 && deadline->passed()) {
            walk.finished = false;
            break;
        }
        if (const std::optional<Header> frame = frames.frameAt(at)) {
            samples += frame->samples;
            at += static_cast<std::uint64_t>(frame->bytes);
            walk.end = at;
        } else if (const std::size_t tag = frames.tagAt(at)) {
            at += tag;
        } else if (const std::optional<std::uint64_t> next = frames.resume(at + 1)) {
            at = *next;
        } else {
            break;
        }
    }
    walk.seconds = static_cast<double>(samples) / first.sampleRate;
    return walk;
}

double MpegAudioFrames::seconds(std::string_view data) {
    const auto reader = [data](std::uint64_t offset, unsigned char* into, std::size_t size) {
        if (offset >= data.size())
            return std::size_t{0};
        const std::size_t count = std::min<std::size_t>(size, data.size() - offset);
        std::memcpy(into, data.data() + offset, count);
        return count;
    };
    return walk(reader, 0).seconds;
}
