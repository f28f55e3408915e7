// Reads a recording of the sound card's output (raw signed 16-bit mono) in which tones of
// different pitch played one after another, and reports what was heard:
//   gapless_report RECORDING RATE
// prints one line per tone (its pitch, how long it sounded, its longest dropout), then
// "join MS" (the longest silence where one tone gives way to the next), "dropout MS" (the
// longest silence within a tone: the machine falling behind, not a join), "tones N" and
// "shortest S".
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

// A stretch of sound of one pitch, in samples.
struct Run {
    double pitch = 0;
    size_t begin = 0;
    size_t end = 0;
    size_t sounding = 0; // samples heard, without its dropouts
    size_t longestDropout = 0;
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

// The longest run of silent samples in [from, to).
size_t longestSilence(const std::vector<int16_t>& samples, size_t from, size_t to) {
    size_t longest = 0;
    size_t run = 0;
    for (size_t i = from; i < to && i < samples.size(); ++i) {
        run = heard(samples[i]) ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return longest;
}

bool samePitch(double a, double b) {
    return std::abs(a - b) <= sameTone * b;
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

// Runs of sounding periods of one pitch; a silent period or another pitch ends a run.
std::vector<Run> runsIn(const std::vector<int16_t>& samples, int rate) {
    const std::vector<size_t> crossings = upwardCrossings(samples);
    std::vector<Run> runs;
    bool inRun = false;
    for (size_t i = 1; i < crossings.size(); ++i) {
        const size_t from = crossings[i - 1];
        const size_t to = crossings[i];
        const auto loud = std::count_if(samples.begin() + static_cast<long>(from),
                                        samples.begin() + static_cast<long>(to), heard);
        const double pitch = static_cast<double>(rate) / static_cast<double>(to - from);
        if (static_cast<size_t>(loud) * 4 < to - from) {
            inRun = false;
            continue;
        }
        if (!inRun || !samePitch(pitch, runs.back().pitch))
            runs.push_back({pitch, from, from, 0, 0});
        runs.back().end = to;
        runs.back().sounding += to - from;
        inRun = true;
    }
    // A few periods across a join read as a pitch of their own: no tone.
    std::erase_if(runs, [rate](const Run& run) { return run.sounding < size_t(rate) / 50; });
    return runs;
}

// Runs of one pitch parted only by silence are one tone with a dropout.
std::vector<Run> tonesIn(const std::vector<int16_t>& samples, const std::vector<Run>& runs) {
    std::vector<Run> tones;
    for (const Run& run : runs) {
        if (tones.empty() || !samePitch(run.pitch, tones.back().pitch)) {
            tones.push_back(run);
            continue;
        }
        Run& tone = tones.back();
        tone.longestDropout =
            std::max(tone.longestDropout, longestSilence(samples, tone.end, run.begin));
        tone.end = run.end;
        tone.sounding += run.sounding;
    }
    return tones;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    const int rate = std::atoi(argv[2]);
    const std::vector<int16_t> samples = readSamples(argv[1]);
    const std::vector<Run> tones = tonesIn(samples, runsIn(samples, rate));
    const auto ms = [rate](size_t count) { return static_cast<double>(count) * 1000.0 / rate; };
    double shortest = tones.empty() ? 0 : 1e9;
    size_t join = 0;
    size_t dropout = 0;
    for (size_t i = 0; i < tones.size(); ++i) {
        const double seconds = static_cast<double>(tones[i].sounding) / rate;
        shortest = std::min(shortest, seconds);
        dropout = std::max(dropout, tones[i].longestDropout);
        if (i > 0)
            join = std::max(join, longestSilence(samples, tones[i - 1].end, tones[i].begin));
        std::printf("tone %.0f Hz %.2f s, longest dropout %.1f ms\n", tones[i].pitch, seconds,
                    ms(tones[i].longestDropout));
    }
    std::printf("join %.1f ms\ndropout %.1f ms\n", ms(join), ms(dropout));
    std::printf("tones %zu\nshortest %.2f s\n", tones.size(), shortest);
    return 0;
}
