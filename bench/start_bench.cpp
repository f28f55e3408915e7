// Start to main window on screen: the player against a bare Qt window with a label, started by
// turns in the same run on the same display, medians of many starts; the ratio is the median of
// the rounds' own ratios. The player starts as on a first run (no saved state); a third program,
// the player with a saved list whose current entry it resumes, is timed alongside for
// information.
//   build/test/bench/start_bench [starts of each, default 21]
#include "bench/support/BenchDisplay.h"
#include "bench/support/Figures.h"
#include "bench/support/MediaCorpus.h"
#include "bench/support/ScratchFolder.h"
#include "bench/support/WindowWatch.h"

#include "core/formats/StateFile.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr double bar = 1.15;

struct Program {
    const char* name;
    std::vector<std::string> command;
    std::string configFolder;   // XDG_CONFIG_HOME it starts with
    std::vector<double> times;  // drawn and answering
    std::vector<double> mapped; // mapped, for information
    std::vector<double> cpu;
};

// A user's configuration with a list of three files, the second one current, 5 s in.
void saveAList(const fs::path& config) {
    SavedState state;
    for (const MediaCorpus::File& file : MediaCorpus::files(3))
        state.playlist.push_back(file.path);
    state.current = 1;
    state.positionMs = 5000;
    StateFile::save(state, (config / "odtwarzacz" / "state").string());
}

void startOnce(Program& program, WindowWatch& watch, const ScratchFolder& scratch, int start) {
    setenv("XDG_CONFIG_HOME", program.configFolder.c_str(), 1);
    // A runtime folder of its own, so that no start finds the last one's single-instance socket.
    const fs::path runtime = scratch / ("runtime-" + std::to_string(start));
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    const WindowWatch::Start measured = watch.timeToWindow(program.command);
    program.times.push_back(measured.wallMs);
    program.mapped.push_back(measured.mappedMs);
    program.cpu.push_back(measured.cpuMs);
    fs::remove_all(runtime);
}

} // namespace

int main(int argc, char** argv) try {
    const int starts = argc > 1 ? std::atoi(argv[1]) : 21;
    const std::string display = BenchDisplay::name();
    WindowWatch watch(display);
    const ScratchFolder scratch("start");
    fs::create_directories(scratch / "first-run");
    saveAList(scratch / "with-a-list");
    Program bare{"bare Qt window with a label", {BARE_WINDOW}, scratch / "first-run", {}, {}, {}};
    Program player{"Odtwarzacz main window", {PLAYER}, scratch / "first-run", {}, {}, {}};
    Program resuming{
        "Odtwarzacz resuming a saved list", {PLAYER}, scratch / "with-a-list", {}, {}, {}};
    std::printf("%s; display %s\n", Figures::load().c_str(), display.c_str());
    int start = 0;
    for (Program* program : {&bare, &player, &resuming}) {
        startOnce(*program, watch, scratch, start++); // warms the page cache and font caches
        program->times.clear();
        program->mapped.clear();
        program->cpu.clear();
    }
    for (int i = 0; i < starts; ++i) {
        // By turns, so that all see the same machine.
        for (Program* program : i % 2 ? std::vector{&resuming, &player, &bare}
                                      : std::vector{&bare, &player, &resuming})
            startOnce(*program, watch, scratch, start++);
    }
    std::printf("median of %d starts each:         drawn and answering   (mapped)\n", starts);
    for (const Program* program : {&bare, &player, &resuming})
        std::printf("  %-34s %8.1f ms  (%6.1f ms)   processor time by then %6.1f ms\n",
                    program->name, Figures::median(program->times),
                    Figures::median(program->mapped), Figures::median(program->cpu));
    std::printf("mapped, player / bare window: %.2f x (for information: a window mapped but not "
                "yet drawn shows nothing)\n",
                Figures::medianRatio(player.mapped, bare.mapped));
    const double ratio = Figures::medianRatio(player.times, bare.times);
    Figures::report("start-up, player / bare window", ratio, "x", "<= 1.15", ratio <= bar);
    std::printf("%s\n", Figures::load().c_str());
    return 0;
} catch (const std::exception& error) {
    std::fprintf(stderr, "start_bench: %s\n", error.what());
    return 1;
}
