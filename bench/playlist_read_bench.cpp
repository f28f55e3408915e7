// How long reading a playlist file's bytes takes, for the inputs that once froze the window: a
// 50 MB file of one line and 204,114 entries; and lines ended by CR alone, which a careless
// reader searches quadratically. Each case reports, beside its time, its ratio to one pass over
// the same bytes (counting their line feeds) measured in the same iterations:
//   build/test/bench/playlist_read_bench
#include "core/formats/PlaylistReader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

std::string oneLine(const std::string& header) {
    return header + "/a.mp3\n" + std::string(50 << 20, 'x') + "\n/b.mp3\n";
}

std::string manyEntries(const std::string& header, const std::string& info, const char* end) {
    std::string bytes = header;
    for (int i = 0; i < 204114; ++i) {
        bytes += info;
        bytes += "/home/ania/Muzyka/Zespół/album " + std::to_string(i / 12) + "/utwór " +
                 std::to_string(i) + ".mp3" + end;
    }
    return bytes;
}

double seconds(std::chrono::steady_clock::duration time) {
    return std::chrono::duration<double>(time).count();
}

void read(benchmark::State& state, const std::string& bytes, const std::string& name) {
    const EntryPath::FileExists nothing = [](const std::string&) { return false; };
    double reference = 0;
    double reading = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(std::count(bytes.begin(), bytes.end(), '\n'));
        const auto passed = std::chrono::steady_clock::now();
        const PlaylistContents contents = PlaylistReader::read(bytes, name, nothing);
        benchmark::DoNotOptimize(contents.entries.data());
        const auto read = std::chrono::steady_clock::now();
        reference += seconds(passed - start);
        reading += seconds(read - passed);
        state.SetIterationTime(seconds(read - passed));
    }
    state.counters["vs_one_pass"] = reading / reference;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

} // namespace

BENCHMARK_CAPTURE(read, one_line_50MB_own, oneLine(""), "/l/lista.pls")->UseManualTime();
BENCHMARK_CAPTURE(read, one_line_50MB_m3u, oneLine("#EXTM3U\n"), "/l/lista.m3u")->UseManualTime();
BENCHMARK_CAPTURE(read, entries_204114_own, manyEntries("", "", "\r\n"), "/l/lista.pls")
    ->UseManualTime();
BENCHMARK_CAPTURE(read, entries_204114_m3u8,
                  manyEntries("#EXTM3U\n", "#EXTINF:215,Zespół - utwór\n", "\n"), "/l/lista.m3u8")
    ->UseManualTime();
BENCHMARK_CAPTURE(read, entries_204114_cr_only_m3u, manyEntries("#EXTM3U\r", "", "\r"),
                  "/l/lista.m3u")
    ->UseManualTime();

BENCHMARK_MAIN();
