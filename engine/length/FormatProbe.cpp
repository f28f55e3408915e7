#include "FormatProbe.h"

#include "Deadline.h"
#include "OpenedFile.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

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

} // namespace

const AVInputFormat* FormatProbe::find(const OpenedFile& file, const std::string& name,
                                       const Deadline& deadline) {
    std::vector<unsigned char> buffer(firstProbe + AVPROBE_PADDING_SIZE);
    std::size_t filled = 0;
    bool lastStep = false;
    while (!lastStep && !deadline.passed()) {
        const std::size_t wanted = std::clamp(filled * 2, firstProbe, largestProbe);
        buffer.resize(wanted + AVPROBE_PADDING_SIZE);
        const std::size_t size =
            filled + file.readAt(filled, buffer.data() + filled, wanted - filled);
        lastStep = size <= filled; // nothing more to read: the file or the probe's reach ended
        filled = size;
        std::memset(buffer.data() + filled, 0, AVPROBE_PADDING_SIZE);

        AVProbeData data{};
        data.filename = name.c_str();
        data.buf = buffer.data();
        data.buf_size = static_cast<int>(filled);
        int score = 0;
        const AVInputFormat* format = av_probe_input_format2(&data, filled > 0, &score);
        if (sureEnough(format, score, lastStep))
            return format;
    }
    return nullptr;
}
