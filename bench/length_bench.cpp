// How long the lengths of a thousand dropped files take: each file is asked for twice (its row
// and the total), as the playlist does. Run after the tests have made their fixtures:
//   build/test/bench/length_bench
#include "engine/MediaEngine.h"

#include <benchmark/benchmark.h>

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

} // namespace

BENCHMARK_CAPTURE(lengthsOfADrop, mixed_kinds,
                  {"tone.mp3", "tone.wav", "tone.wma", "clip.avi", "clip.wmv", "long.mp3"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(lengthsOfADrop, vbr_mp3_without_header, {"vbr-noheader.mp3"})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
