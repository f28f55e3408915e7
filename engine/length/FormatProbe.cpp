#include "FormatProbe.h"

#include "Deadline.h"
#include "OpenedFile.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

constexpr std::size_t firstProbe = 2048;
constexpr std::size_t largestProbe = 10 * 1024 * 1024;
constexpr int sureScore = AVPROBE_SCORE_MAX / 4 + 1;
// Some MP3s start with a large ID3v2 tag, and score lower; mpv accepts them at the last step.
constexpr int sureMp3ScoreAtLastStep = 24;

bool sureEnough(const AVInputFormat* format, int score, bool lastStep) {
    if (!format)
        return false;
    if (score >= sureScore)
        return true;
    return lastStep && score >= sureMp3ScoreAtLastStep && std::string_view(format->name) == "mp3";
}

// The bytes of the ID3v2 tag at the file's start, header and footer included; 0 for none. Its
// size is four 7-bit bytes after the version and flags.
std::size_t id3v2Length(const OpenedFile& file) {
    unsigned char header[10];
    if (file.readAt(0, header, sizeof header) != sizeof header ||
        std::memcmp(header, "ID3", 3) != 0)
        return 0;
    std::size_t size = 0;
    for (int i = 6; i < 10; ++i) {
        if (header[i] & 0x80)
            return 0; // no tag: its size would be written 7 bits a byte
        size = size << 7 | header[i];
    }
    const bool footer = (header[5] & 0x10) != 0;
    return size + sizeof header + (footer ? sizeof header : 0);
}

} // namespace

const AVInputFormat* FormatProbe::find(const OpenedFile& file, const std::string& name,
                                       const Deadline& deadline) {
    // Never more than the file holds: a small file is probed whole at once, and its last step
    // is known without reading past its end.
    const std::size_t reach =
        static_cast<std::size_t>(std::min<std::uint64_t>(file.size(), largestProbe));
    std::unique_ptr<unsigned char[]> buffer;
    std::size_t capacity = 0;
    std::size_t filled = 0;
    bool lastStep = false;
    // Past an ID3v2 tag (with a cover inside, tens of kilobytes) at once: probing every format
    // over each doubling of a buffer that holds only the tag was most of a tagged MP3's length.
    const std::size_t firstWanted = id3v2Length(file) + firstProbe;
    while (!lastStep && !deadline.passed()) {
        const std::size_t wanted =
            std::min(std::clamp(std::max(filled * 2, firstWanted), firstProbe, largestProbe),
                     std::max(reach, filled));
        if (wanted + AVPROBE_PADDING_SIZE > capacity) {
            // Grown without zeroing what is read over at once.
            capacity = wanted + AVPROBE_PADDING_SIZE;
            std::unique_ptr<unsigned char[]> grown(new unsigned char[capacity]);
            std::copy_n(buffer.get(), filled, grown.get());
            buffer = std::move(grown);
        }
        const std::size_t size =
            filled + file.readAt(filled, buffer.get() + filled, wanted - filled);
        // Nothing more to read: the file or the probe's reach ended.
        lastStep = size <= filled || size >= reach;
        filled = size;
        std::memset(buffer.get() + filled, 0, AVPROBE_PADDING_SIZE);

        AVProbeData data{};
        data.filename = name.c_str();
        data.buf = buffer.get();
        data.buf_size = static_cast<int>(filled);
        int score = 0;
        const AVInputFormat* format = av_probe_input_format2(&data, filled > 0, &score);
        if (sureEnough(format, score, lastStep))
            return format;
    }
    return nullptr;
}
