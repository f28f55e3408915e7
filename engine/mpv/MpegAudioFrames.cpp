/*
 * Turns a run of MPEG audio frames into a play time without decoding any sound. The first header
 * fixes version, layer and sample rate; the walk then hops from header to header by computed frame
 * size, adding up samples, and searches byte by byte where the chain breaks. Nothing is kept
 * between calls. MediaLength falls back to reading packets when the answer is NAN.
 */
#include "MpegAudioFrames.h"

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

// Bitrate is left out on purpose: it may change from frame to frame in a VBR file.
bool sameStream(const MpegAudioFrames::Header& a, const MpegAudioFrames::Header& b) {
    return a.version == b.version && a.layer == b.layer && a.sampleRate == b.sampleRate;
}

} // namespace

bool MpegAudioFrames::parse(const unsigned char* bytes, std::size_t size, Header& header) {
    if (size < 4 || bytes[0] != 0xFF || (bytes[1] & 0xE0) != 0xE0)
        return false;
    const int versionBits = (bytes[1] >> 3) & 3;
    const int layerBits = (bytes[1] >> 1) & 3;
    const int bitrateIndex = bytes[2] >> 4;
    const int rateIndex = (bytes[2] >> 2) & 3;
    const int padding = (bytes[2] >> 1) & 1;
    // Reserved values, free format (index 0) and the forbidden index 15 end here, which also keeps
    // the table lookups below within bounds.
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 ||
        rateIndex == 3)
        return false;
    // FF FB 90 gives version 1, layer 3, 44100 Hz and 128 kbit/s, so 144 * 128000 / 44100 = 417
    // bytes, or 418 with padding.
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

double MpegAudioFrames::seconds(std::string_view data) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    const std::size_t size = data.size();
    Header first{};
    if (!parse(bytes, size, first))
        return NAN;
    long long samples = 0;
    std::size_t at = 0;
    while (at < size) {
        Header header{};
        // A last frame cut short by the end of the data is not counted.
        if (parse(bytes + at, size - at, header) && sameStream(header, first) &&
            at + header.bytes <= size) {
            samples += header.samples;
            at += header.bytes;
            continue;
        }
        // Lost the frames: go on at the next place where two frames of this stream follow each
        // other, which junk rarely imitates. Tags at the end have none after them.
        std::size_t next = at + 1;
        for (; next + 4 <= size; ++next) {
            Header candidate{}, following{};
            if (parse(bytes + next, size - next, candidate) && sameStream(candidate, first) &&
                next + candidate.bytes + 4 <= size &&
                parse(bytes + next + candidate.bytes, size - next - candidate.bytes, following) &&
                sameStream(following, first))
                break;
        }
        if (next + 4 > size)
            break;
        at = next;
    }
    // Whole samples are summed and divided once, so no rounding error builds up: 100 frames of
    // 1152 at 44100 Hz give 2.612 s.
    return static_cast<double>(samples) / first.sampleRate;
}
