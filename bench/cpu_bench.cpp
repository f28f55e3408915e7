// Processor time and memory while a list of short files plays in repeat: the player against
// Audacious on one display in one run, each started afresh as a user of its own, by turns, with
// the same list on its command line, its window shown, playing to a PulseAudio server of the
// benchmark's own. From the moment each sounds, for the stretch: the processor time its threads
// used (utime + stime), as a share of one core; how often its threads woke; and its resident
// memory at the end. Medians of the rounds; the player's figures as ratios against Audacious'
// (bar: the player's processor time at most Audacious').
//   build/bench/bench/cpu_bench [seconds of each stretch, default 60] [rounds, default 1]
#include "bench/support/BenchDisplay.h"
#include "bench/support/Figures.h"
#include "bench/support/MediaCorpus.h"
#include "bench/support/ProcessFigures.h"
#include "bench/support/ScratchFolder.h"
#include "bench/support/SoundServer.h"
#include "bench/support/WindowWatch.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The corpus's files of at most this many seconds among its first 300: a track change every
// few seconds, each file with a cover inside (the same picture in all, as on one album).
constexpr int corpusFiles = 300;
constexpr int longestFile = 4;

std::vector<std::string> shortFiles() {
    std::vector<std::string> list;
    for (const MediaCorpus::File& file : MediaCorpus::files(corpusFiles)) {
        if (file.seconds <= longestFile)
            list.push_back(file.path);
    }
    return list;
}

struct Program {
    const char* name;
    std::vector<std::string> command;
    std::vector<double> cpuPercent;
    std::vector<double> wakeupsPerSecond;
    std::vector<double> residentMb;
};

// Repeat of the whole list, set before the start as each program keeps it.
void audaciousRepeats() {
    const fs::path folder = fs::path(std::getenv("XDG_CONFIG_HOME")) / "audacious";
    fs::create_directories(folder);
    std::ofstream(folder / "config") << "[audacious]\nrepeat=TRUE\n";
}

// The player's repeat, set on it while it runs as the desktop's media controls do.
void playerRepeats(int process) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    const std::string command =
        "dbus-send --session --print-reply=literal --dest=org.mpris.MediaPlayer2.odtwarzacz "
        "/org/mpris/MediaPlayer2 org.freedesktop.DBus.Properties.Set "
        "string:org.mpris.MediaPlayer2.Player string:LoopStatus variant:string:Playlist "
        ">/dev/null 2>&1";
    while (std::system(command.c_str()) != 0) {
        if (std::chrono::steady_clock::now() > deadline || kill(process, 0) != 0)
            throw std::runtime_error("the player's repeat could not be set over MPRIS");
        std::this_thread::sleep_for(100ms);
    }
}

void measure(Program& program, WindowWatch& watch, const ScratchFolder& scratch, int start,
             const std::vector<std::string>& files, std::chrono::seconds stretch) {
    ProcessFigures::freshUser(scratch / ("user-" + std::to_string(start)));
    const bool isPlayer = program.command.front() == PLAYER;
    if (!isPlayer)
        audaciousRepeats();
    std::vector<std::string> command = program.command;
    command.insert(command.end(), files.begin(), files.end());
    const int process = watch.startShown(command);
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!SoundServer::playing()) {
        if (std::chrono::steady_clock::now() > deadline) {
            WindowWatch::end(process);
            throw std::runtime_error(std::string(program.name) + " did not play the list");
        }
        std::this_thread::sleep_for(20ms);
    }
    if (isPlayer)
        playerRepeats(process);
    const double cpuBefore = ProcessFigures::cpuSeconds(process);
    const long switchesBefore = ProcessFigures::contextSwitches(process);
    const auto started = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(stretch);
    const double cpu = ProcessFigures::cpuSeconds(process) - cpuBefore;
    const long switches = ProcessFigures::contextSwitches(process) - switchesBefore;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    program.cpuPercent.push_back(100 * cpu / seconds);
    program.wakeupsPerSecond.push_back(static_cast<double>(switches) / seconds);
    program.residentMb.push_back(ProcessFigures::residentMb(process));
    const bool stillPlaying = SoundServer::playing();
    WindowWatch::end(process);
    if (!stillPlaying)
        throw std::runtime_error(std::string(program.name) + " stopped before the stretch ended");
    // Until the server has let go of it, so that the next program's sound is its own.
    while (SoundServer::playing())
        std::this_thread::sleep_for(20ms);
}

} // namespace

int main(int argc, char** argv) try {
    const std::chrono::seconds stretch(argc > 1 ? std::atoi(argv[1]) : 60);
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 1;
    if (stretch.count() <= 0 || rounds <= 0)
        throw std::runtime_error("usage: cpu_bench [seconds, default 60] [rounds, default 1]");
    if (access(AUDACIOUS, X_OK) != 0)
        throw std::runtime_error("no " AUDACIOUS " (the audacious package)");
    const std::string display = BenchDisplay::name();
    // Before any fresh user: the corpus is kept in the benchmark's own cache folder.
    const std::vector<std::string> files = shortFiles();
    WindowWatch watch(display);
    const ScratchFolder scratch("cpu");
    const SoundServer sound((scratch / "sound").string());
    Program player{"Odtwarzacz", {PLAYER}, {}, {}, {}};
    Program audacious{"Audacious", {AUDACIOUS}, {}, {}, {}};
    std::printf("%s; display %s\n", Figures::load().c_str(), display.c_str());
    std::printf("%zu files of 1 to %d s in repeat, %lld s each stretch\n", files.size(),
                longestFile, static_cast<long long>(stretch.count()));
    int start = 0;
    for (int round = 0; round < rounds; ++round) {
        for (Program* program :
             round % 2 ? std::vector{&audacious, &player} : std::vector{&player, &audacious})
            measure(*program, watch, scratch, start++, files, stretch);
    }
    std::printf("median of %d rounds:         processor  wakeups/s  resident MB\n", rounds);
    for (const Program* program : {&player, &audacious})
        std::printf("  %-26s %8.2f %%  %9.0f  %11.1f\n", program->name,
                    Figures::median(program->cpuPercent),
                    Figures::median(program->wakeupsPerSecond),
                    Figures::median(program->residentMb));
    const double cpuRatio = Figures::medianRatio(player.cpuPercent, audacious.cpuPercent);
    const double memoryRatio = Figures::medianRatio(player.residentMb, audacious.residentMb);
    Figures::report("processor time, player / Audacious", cpuRatio, "x", "<= 1", cpuRatio <= 1);
    std::printf("resident memory, player / Audacious: %.2f x\n", memoryRatio);
    std::printf("%s\n", Figures::load().c_str());
    return 0;
} catch (const std::exception& error) {
    std::fprintf(stderr, "cpu_bench: %s\n", error.what());
    return 1;
}
