// Reads a recording of the sound card's output (raw signed 16-bit mono) in which tones of
// different pitch played one after another, and reports what was heard: each tone with its
// length, and the longest silence between the first sound and the last.
//   gapless_report RECORDING RATE
// Prints one line per tone, then "silence MS", "tones N" and "shortest S".
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Quieter than the tones by far, louder than a resampler's ringing.
constexpr int silence = 100;
// Pitches closer than this (as a share) are one tone; the tones used differ by 12 % or more.
constexpr double sameTone = 0.06;

struct Tone {
    double pitch = 0;
    size_t samples = 0;
};

std::vector<int16_t> readSamples(const char* path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<int16_t> samples(bytes.size() / sizeof(int16_t));
    std::copy_n(bytes.data(), samples.size() * sizeof(int16_t),
                reinterpret_cast<char*>(samples.data()));
    return samples;
}

bool heard(int16_t sample) {
    return std::abs(sample) > silence;
}

// The longest run of silent samples between the first and the last one heard.
size_t longestSilence(const std::vector<int16_t>& samples) {
    const auto first = std::find_if(samples.begin(), samples.end(), heard);
    const auto last = std::find_if(samples.rbegin(), samples.rend(), heard).base();
    size_t longest = 0;
    size_t run = 0;
    for (auto sample = first; sample < last; ++sample) {
        run = heard(*sample) ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return longest;
}

// Where the wave crosses zero upwards, to the sample.
std::vector<size_t> upwardCrossings(const std::vector<int16_t>& samples) {
    std::vector<size_t> crossings;
    for (size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0)
            crossings.push_back(i);
    }
    return crossings;
}

// Runs of periods of one pitch. A period with silence in it, or of another pitch, ends a run;
// runs of a few periods (across a join) are no tone.
std::vector<Tone> tonesIn(const std::vector<int16_t>& samples, int rate) {
    const std::vector<size_t> crossings = upwardCrossings(samples);
    std::vector<Tone> tones;
    bool joined = false;
    for (size_t i = 1; i < crossings.size(); ++i) {
        const auto from = samples.begin() + static_cast<long>(crossings[i - 1]);
        const auto to = samples.begin() + static_cast<long>(crossings[i]);
        const size_t period = crossings[i] - crossings[i - 1];
        const bool sounding = std::count_if(from, to, heard) > static_cast<long>(period / 4);
        const double pitch = static_cast<double>(rate) / static_cast<double>(period);
        if (!sounding) {
            joined = false;
            continue;
        }
        if (!joined || std::abs(pitch - tones.back().pitch) > sameTone * tones.back().pitch)
            tones.push_back({pitch, 0});
        tones.back().samples += period;
        joined = true;
    }
    std::erase_if(tones, [rate](const Tone& tone) { return tone.samples < size_t(rate) / 50; });
    return tones;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    const int rate = std::atoi(argv[2]);
    const std::vector<int16_t> samples = readSamples(argv[1]);
    const std::vector<Tone> tones = tonesIn(samples, rate);
    double shortest = tones.empty() ? 0 : 1e9;
    for (const Tone& tone : tones) {
        const double seconds = static_cast<double>(tone.samples) / rate;
        shortest = std::min(shortest, seconds);
        std::printf("tone %.0f Hz %.2f s\n", tone.pitch, seconds);
    }
    std::printf("silence %.1f ms\n", longestSilence(samples) * 1000.0 / rate);
    std::printf("tones %zu\nshortest %.2f s\n", tones.size(), shortest);
    return 0;
}
