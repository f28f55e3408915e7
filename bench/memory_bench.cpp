// Resident memory on one display in one run: the player against a bare Qt window with a label and
// against Audacious, each started afresh, with no saved state, by turns:
//   at rest   5 s after the start, no file and no list (bars: at most 1.6 x the bare window, and
//             below Audacious);
//   playing   the same MP3, given on the command line, 5 s after it started to sound through a
//             PulseAudio server of the benchmark's own (bar: at most 1.25 x Audacious).
// Medians of the rounds; then what the player holds beyond the bare window, library by library,
// and which of it is of a graphics driver (none should be, for sound alone).
//   build/bench/bench/memory_bench [rounds, default 3]
#include "bench/support/BenchDisplay.h"
#include "bench/support/Figures.h"
#include "bench/support/MediaCorpus.h"
#include "bench/support/ProcessFigures.h"
#include "bench/support/ScratchFolder.h"
#include "bench/support/SoundServer.h"
#include "bench/support/WindowWatch.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr auto settle = 5s;
constexpr double restBar = 1.6;
constexpr double playingBar = 1.25;

// An MP3 long enough to be measured while it plays: 40 s, stereo, 44.1 kHz, 128 kbit/s. In a
// folder of its own, as in a music collection, not among the corpus's ten thousand files: the
// player lists the folder of what plays for a cover picture beside it.
std::string song() {
    const fs::path folder = fs::path(MediaCorpus::folder()).parent_path() / "memory";
    const std::string path = (folder / "song.mp3").string();
    if (!fs::exists(path)) {
        fs::create_directories(folder);
        const std::string command =
            "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "
            "'sine=frequency=440:sample_rate=44100:duration=40' -ac 2 -c:a libmp3lame -b:a 128k "
            "'" +
            path + "'";
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("ffmpeg could not make " + path);
    }
    return path;
}

// Resident kB by mapped file ("[anonymous]" for the rest), from /proc/PID/smaps.
std::map<std::string, double> residentByFile(int process) {
    std::ifstream in("/proc/" + std::to_string(process) + "/smaps");
    std::map<std::string, double> by;
    std::string line;
    std::string file;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "Rss:") {
            double kb = 0;
            words >> kb;
            by[file] += kb;
        } else if (first.find('-') != std::string::npos && first.back() != ':') {
            std::string field;
            for (int i = 0; i < 4 && words >> field; ++i) {
            }
            file.clear(); // a mapping of no file has no name: getline leaves it as it was
            std::getline(words >> std::ws, file);
            if (file.empty() || file[0] == '[')
                file = "[anonymous]";
        }
    }
    return by;
}

struct Program {
    const char* name;
    std::vector<std::string> command;
    std::vector<double> rest;
    std::vector<double> playing;
    std::map<std::string, double> restMap;
    std::map<std::string, double> playingMap;
};

void freshUser(const ScratchFolder& scratch, int start) {
    ProcessFigures::freshUser(scratch / ("user-" + std::to_string(start)));
}

void atRest(Program& program, WindowWatch& watch, const ScratchFolder& scratch, int start) {
    freshUser(scratch, start);
    const auto started = std::chrono::steady_clock::now();
    const int process = watch.startShown(program.command);
    std::this_thread::sleep_until(started + settle);
    program.rest.push_back(ProcessFigures::residentMb(process));
    program.restMap = residentByFile(process);
    WindowWatch::end(process);
}

void whilePlaying(Program& program, WindowWatch& watch, const ScratchFolder& scratch, int start,
                  const std::string& file) {
    freshUser(scratch, start);
    std::vector<std::string> command = program.command;
    command.push_back(file);
    const int process = watch.startShown(command);
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!SoundServer::playing()) {
        if (std::chrono::steady_clock::now() > deadline) {
            WindowWatch::end(process);
            throw std::runtime_error(std::string(program.name) + " did not play the MP3");
        }
        std::this_thread::sleep_for(20ms);
    }
    std::this_thread::sleep_for(settle);
    program.playing.push_back(ProcessFigures::residentMb(process));
    program.playingMap = residentByFile(process);
    WindowWatch::end(process);
    // Until the server has let go of it, so that the next program's sound is its own.
    while (SoundServer::playing())
        std::this_thread::sleep_for(20ms);
}

bool ofGraphicsDriver(const std::string& file) {
    for (const char* mark : {"libLLVM", "_dri.so", "libGLX_", "libEGL_"}) {
        if (file.find(mark) != std::string::npos)
            return true;
    }
    return false;
}

// What the player holds beyond the reference, the largest first.
void showBeyond(const char* what, const std::map<std::string, double>& player,
                const std::map<std::string, double>& reference) {
    std::vector<std::pair<double, std::string>> extra;
    double drivers = 0;
    for (const auto& [file, kb] : player) {
        const auto other = reference.find(file);
        const double more = kb - (other == reference.end() ? 0 : other->second);
        if (more >= 300)
            extra.emplace_back(more, file);
        if (ofGraphicsDriver(file))
            drivers += kb;
    }
    std::sort(extra.rbegin(), extra.rend());
    std::printf("  what the player holds %s, beyond the bare window (MB):\n", what);
    for (std::size_t i = 0; i < std::min<std::size_t>(extra.size(), 12); ++i)
        std::printf("    %6.1f  %s\n", extra[i].first / 1000, extra[i].second.c_str());
    std::printf("    of a graphics driver (LLVM, DRI, glvnd vendors): %.1f MB\n", drivers / 1000);
}

} // namespace

int main(int argc, char** argv) try {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
    const std::string display = BenchDisplay::name();
    if (access(AUDACIOUS, X_OK) != 0)
        throw std::runtime_error("no " AUDACIOUS " (the audacious package)");
    WindowWatch watch(display);
    const ScratchFolder scratch("memory");
    const SoundServer sound((scratch / "sound").string());
    const std::string file = song();
    Program bare{"bare Qt window with a label", {BARE_WINDOW}, {}, {}, {}, {}};
    Program player{"Odtwarzacz", {PLAYER}, {}, {}, {}, {}};
    Program audacious{"Audacious", {AUDACIOUS}, {}, {}, {}, {}};
    std::printf("%s; display %s\n", Figures::load().c_str(), display.c_str());
    int start = 0;
    for (int round = 0; round < rounds; ++round) {
        for (Program* program : round % 2 ? std::vector{&audacious, &player, &bare}
                                          : std::vector{&bare, &player, &audacious})
            atRest(*program, watch, scratch, start++);
        for (Program* program :
             round % 2 ? std::vector{&audacious, &player} : std::vector{&player, &audacious})
            whilePlaying(*program, watch, scratch, start++, file);
    }
    std::printf("resident memory, median of %d rounds (MB):  at rest  playing the MP3\n", rounds);
    std::printf("  %-34s %8.1f         -\n", bare.name, Figures::median(bare.rest));
    for (const Program* program : {&player, &audacious})
        std::printf("  %-34s %8.1f  %8.1f\n", program->name, Figures::median(program->rest),
                    Figures::median(program->playing));
    const double restToBare = Figures::medianRatio(player.rest, bare.rest);
    const double restToAudacious = Figures::medianRatio(player.rest, audacious.rest);
    const double playingToAudacious = Figures::medianRatio(player.playing, audacious.playing);
    Figures::report("at rest, player / bare window", restToBare, "x", "<= 1.6",
                    restToBare <= restBar);
    Figures::report("at rest, player / Audacious", restToAudacious, "x", "< 1",
                    restToAudacious < 1);
    Figures::report("playing, player / Audacious", playingToAudacious, "x", "<= 1.25",
                    playingToAudacious <= playingBar);
    showBeyond("at rest", player.restMap, bare.restMap);
    showBeyond("while playing", player.playingMap, bare.restMap);
    std::printf("%s\n", Figures::load().c_str());
    return 0;
} catch (const std::exception& error) {
    std::fprintf(stderr, "memory_bench: %s\n", error.what());
    return 1;
}
