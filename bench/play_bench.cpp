// The first play after a cold start: the player just started, its windows on the screen, an MP3
// dropped onto the empty list as the file manager drops it, and a double-click on its row as
// soon as the row is complete, its length shown: mpv, its sound output and everything of
// playback are still to start. Timed from the click until the window answers again (its handling
// of the click returned) and until the sound runs (the engine says it plays), through a
// PulseAudio server of the benchmark's own. Each round is a process of its own, so each is a
// cold start. For information, the double-click also comes at once after the drop, before any
// person could, while the engine module that the row's length brings in is still loading: the
// click then waits for the rest of that load.
//   build/bench/bench/play_bench [rounds, default 11]
#include "bench/support/BenchDisplay.h"
#include "bench/support/BenchWindows.h"
#include "bench/support/Figures.h"
#include "bench/support/SoundServer.h"

#include "app/Startup.h"
#include "core/PlayerCore.h"
#include "engine/MediaEngine.h"
#include "src/Odtwarzacz.h"
#include "src/Unit2.h"
#include "tests/support/FileDrop.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr double bar = 300;
// Set in a round's own process: 1 when the click waits for the row to be complete, else 0.
constexpr const char* roundVariable = "ODTWARZACZ_PLAY_BENCH_ROW_COMPLETE";

struct Click {
    double answeredMs = -1; // the window answers again
    double soundingMs = -1; // the sound runs
};

// A tone of 20 s, in a folder of its own.
std::string song(const fs::path& folder) {
    const std::string path = (folder / "song.mp3").string();
    const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "
                                "'sine=frequency=440:sample_rate=44100:duration=20' -ac 2 "
                                "-c:a libmp3lame -b:a 128k '" +
                                path + "'";
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("ffmpeg could not make " + path);
    return path;
}

bool shown(const QWidget* window) {
    return window->windowHandle() && window->windowHandle()->isExposed();
}

// One cold start, in this process: prints "answered sounding" in milliseconds.
int oneRound(int argc, char** argv, bool rowComplete, const std::string& file) {
    QApplication application(argc, argv);
    BenchWindows windows(BenchWindows::EngineLoad::WhenAFileNeedsIt);
    QElapsedTimer started;
    started.start();
    BenchWindows::runUntil([] { return shown(Form1) && shown(Form2); }, started);
    FileDrop::files(Form2->ListView1->viewport(), {file});
    const Playlist& playlist = windows.core().playlist;
    BenchWindows::runUntil(
        [&] {
            return Form2->ListView1->model()->rowCount() == 1 &&
                   (!rowComplete || playlist.reading() == 0);
        },
        started);
    QElapsedTimer clicked;
    clicked.start();
    Form2->ListView1DblClick(0);
    Click click;
    click.answeredMs = static_cast<double>(clicked.nsecsElapsed()) / 1e6;
    click.soundingMs = BenchWindows::runUntil([] { return Odtwarza() == 1; }, clicked, 30s);
    std::printf("%.1f %.1f\n", click.answeredMs, click.soundingMs);
    return click.soundingMs < 0 ? 1 : 0;
}

Click startAndClick(const std::string& self, bool rowComplete, const std::string& file) {
    const std::string command = std::string(roundVariable) + "=" + (rowComplete ? "1" : "0") +
                                " '" + self + "' '" + file + "' 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> round(popen(command.c_str(), "r"), pclose);
    Click click;
    if (!round || std::fscanf(round.get(), "%lf %lf", &click.answeredMs, &click.soundingMs) != 2)
        throw std::runtime_error("a round ended without its figures");
    if (click.soundingMs < 0)
        throw std::runtime_error("the MP3 did not play");
    return click;
}

void report(const char* what, const std::vector<Click>& clicks) {
    std::vector<double> answered;
    std::vector<double> sounding;
    for (const Click& click : clicks) {
        answered.push_back(click.answeredMs);
        sounding.push_back(click.soundingMs);
    }
    std::printf("%s: the window answered again after %.1f ms, the sound ran after %.1f ms "
                "(medians; slowest %.1f ms)\n",
                what, Figures::median(answered), Figures::median(sounding),
                *std::max_element(sounding.begin(), sounding.end()));
}

} // namespace

int main(int argc, char** argv) try {
    if (const char* rowComplete = std::getenv(roundVariable))
        return oneRound(1, argv, std::string(rowComplete) == "1", argv[1]);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 11;
    BenchDisplay::name();
    const fs::path scratch =
        fs::temp_directory_path() / ("odtwarzacz-play-" + std::to_string(getpid()));
    fs::create_directories(scratch / "music");
    const std::string file = song(scratch / "music");
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::printf("%s\n", Figures::load().c_str());
    std::vector<Click> complete;
    std::vector<Click> atOnce;
    {
        const SoundServer sound((scratch / "sound").string());
        for (int round = 0; round < rounds; ++round) {
            complete.push_back(startAndClick(self, true, file));
            atOnce.push_back(startAndClick(self, false, file));
        }
    }
    fs::remove_all(scratch);
    report("double-click once the row is complete", complete);
    report("double-click at once after the drop (for information)", atOnce);
    std::vector<double> sounding;
    for (const Click& click : complete)
        sounding.push_back(click.soundingMs);
    const double median = Figures::median(sounding);
    Figures::report("first play after a cold start, click to sound", median, "ms", "<= 300 ms",
                    median <= bar);
    std::printf("%s\n", Figures::load().c_str());
    return 0;
} catch (const std::exception& error) {
    std::fprintf(stderr, "play_bench: %s\n", error.what());
    return 1;
}
