#include "PcmCapture.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// Quieter than any tone of the fixtures by far, louder than the dither of a decoder.
constexpr int silence = 64;

bool heard(int16_t sample) {
    return std::abs(sample) > silence;
}

} // namespace

PcmCapture::PcmCapture() : path_(dir_.filePath("out.pcm").toStdString()) {}

MpvPlayer::Options
PcmCapture::options(std::vector<std::pair<std::string, std::string>> extra) const {
    MpvPlayer::Options options;
    options.audioOutputs = "pcm";
    // The pcm output takes sound as fast as it comes; the filter lets it come in real time, as
    // a sound card would take it, so that a test can act while a file plays.
    options.extra = {{"af", "lavfi=[arealtime]"}, {"ao-pcm-file", path_},
                     {"ao-pcm-waveheader", "no"}, {"audio-format", "s16"},
                     {"audio-channels", "mono"},  {"audio-samplerate", std::to_string(rate)}};
    options.extra.insert(options.extra.end(), extra.begin(), extra.end());
    return options;
}

void PcmCapture::read() {
    std::ifstream in(path_, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    samples_.resize(bytes.size() / sizeof(int16_t));
    std::copy_n(bytes.data(), samples_.size() * sizeof(int16_t),
                reinterpret_cast<char*>(samples_.data()));
}

double PcmCapture::longestSilence() const {
    const auto first = std::find_if(samples_.begin(), samples_.end(), heard);
    const auto last = std::find_if(samples_.rbegin(), samples_.rend(), heard).base();
    size_t longest = 0;
    size_t run = 0;
    for (auto sample = first; sample < last; ++sample) {
        run = heard(*sample) ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return static_cast<double>(longest) / rate;
}

double PcmCapture::pitchAt(double seconds) const {
    const size_t from = std::min(samples_.size(), static_cast<size_t>(seconds * rate));
    const size_t to = std::min(samples_.size(), from + rate);
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i)
        crossings += (samples_[i - 1] < 0) != (samples_[i] < 0);
    return to > from ? crossings / 2.0 * rate / static_cast<double>(to - from) : 0;
}
