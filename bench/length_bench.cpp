// How long the lengths of a thousand dropped files take: each file is asked for twice (its row
// and the total), as the playlist does. And what an MP3 followed by 2 GiB of zeros costs, in
// time and in memory, against the same MP3 alone. Run after the tests have made their fixtures:
//   build/test/bench/length_bench
#include "engine/MediaEngine.h"
#include "engine/length/MediaLength.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A thousand distinct files (copies of the fixtures) in a fresh folder.
std::vector<std::string> thousandFiles(const std::vector<std::string>& kinds,
                                       const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::vector<std::string> files;
    for (int i = 0; i < 1000; ++i) {
        const std::string& kind = kinds[i % kinds.size()];
        const fs::path copy = folder / (std::to_string(i) + "-" + kind);
        fs::copy_file(fs::path(FIXTURE_DIR) / kind, copy);
        files.push_back(copy.string());
    }
    return files;
}

void lengthsOfADrop(benchmark::State& state, std::vector<std::string> kinds) {
    const fs::path folder = fs::temp_directory_path() / "odtwarzacz-length-bench";
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<std::string> files = thousandFiles(kinds, folder); // nothing cached
        state.ResumeTiming();
        long long total = 0;
        for (const std::string& file : files) {
            total += Dlugosc(file.c_str());
            total += Dlugosc(file.c_str());
        }
        benchmark::DoNotOptimize(total);
    }
    fs::remove_all(folder);
}

double peakResidentMiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

// An MP3 without a Xing header, so that its frames are walked, followed by as many zeros as
// asked (a sparse file: they take no disk space). Read anew each time, past the cache.
void lengthOfAnMp3(benchmark::State& state, std::uintmax_t zeros) {
    const fs::path file = fs::temp_directory_path() / "odtwarzacz-length-bench.mp3";
    fs::copy_file(fs::path(FIXTURE_DIR) / "vbr-noheader.mp3", file,
                  fs::copy_options::overwrite_existing);
    fs::resize_file(file, fs::file_size(file) + zeros);
    const double before = peakResidentMiB();
    for (auto _ : state)
        benchmark::DoNotOptimize(MediaLength::measure(file.string()));
    state.counters["peak_MiB"] = peakResidentMiB();
    state.counters["peak_growth_MiB"] = peakResidentMiB() - before;
    fs::remove(file);
}

} // namespace

// First, while the process is still small, so that the peaks say what these two cost.
BENCHMARK_CAPTURE(lengthOfAnMp3, alone, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(lengthOfAnMp3, followed_by_2_GiB_of_zeros, std::uintmax_t{2} << 30)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(lengthsOfADrop, mixed_kinds,
                  {"tone.mp3", "tone.wav", "tone.wma", "clip.avi", "clip.wmv", "long.mp3"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(lengthsOfADrop, vbr_mp3_without_header, {"vbr-noheader.mp3"})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
