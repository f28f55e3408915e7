// Start to main window on screen: the player against a bare Qt window with a label, started by
// turns in the same run on the same display, medians of many starts.
//   build/test/bench/start_bench [starts of each, default 21]
#include "support/Figures.h"
#include "support/SessionBus.h"
#include "support/VirtualDisplay.h"
#include "support/WindowWatch.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

namespace {

constexpr double bar = 1.15;

struct Program {
    const char* name;
    std::vector<std::string> command;
    std::vector<double> times;
    std::vector<double> cpu;

    void startOnce(WindowWatch& watch) {
        const WindowWatch::Start start = watch.timeToWindow(command);
        times.push_back(start.wallMs);
        cpu.push_back(start.cpuMs);
    }
};

} // namespace

int main(int argc, char** argv) try {
    const int starts = argc > 1 ? std::atoi(argv[1]) : 21;
    VirtualDisplay display;
    SessionBus bus;
    WindowWatch watch(display.name());
    Program bare{"bare Qt window with a label", {BARE_WINDOW}, {}, {}};
    Program player{"Odtwarzacz main window", {PLAYER}, {}, {}};
    std::printf("%s; display %s\n", Figures::load().c_str(), display.name().c_str());
    for (Program* program : {&bare, &player})
        watch.timeToWindow(program->command); // warms the page cache and font caches
    for (int i = 0; i < starts; ++i) {
        // By turns, so that both see the same machine.
        for (Program* program : i % 2 ? std::vector{&player, &bare} : std::vector{&bare, &player})
            program->startOnce(watch);
    }
    const double bareMs = Figures::median(bare.times);
    const double playerMs = Figures::median(player.times);
    std::printf("median of %d starts each:\n", starts);
    for (const Program* program : {&bare, &player})
        std::printf("  %-32s %8.1f ms  (processor time by then %6.1f ms)\n", program->name,
                    Figures::median(program->times), Figures::median(program->cpu));
    Figures::report("start-up, player / bare window", playerMs / bareMs, "x", "<= 1.15",
                    playerMs / bareMs <= bar);
    std::printf("%s\n", Figures::load().c_str());
    return 0;
} catch (const std::exception& error) {
    std::fprintf(stderr, "start_bench: %s\n", error.what());
    return 1;
}
