// Lengths of 1,000 files read by the playlist's pool of workers against the same done by one
// thread, by turns, each time on files not read before in the run (the engine remembers what it
// has read). The files are the drop benchmark's MP3s, in the page cache. Beside each pair, the
// machine's own gain from a second thread, on pure computation and on work that reads memory,
// which bounds any pool's on a machine that other work shares. The first intake of the process
// also pays for what the engine sets up once: one is read before the timed ones and not counted.
//   build/test/bench/pool_bench [pairs of runs, default 6]
#include "support/Figures.h"
#include "support/MediaCorpus.h"
#include "support/ParallelCapacity.h"

#include "core/LengthReader.h"
#include "core/Playlist.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

constexpr int filesPerRun = 1000;

double cpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct Mode {
    const char* name;
    int threads; // 0: the pool as the program sizes it
    std::vector<double> wall;
    std::vector<double> cpu;
};

// Appends the files to a fresh playlist and waits until every length is in.
void run(Mode& mode, const std::vector<std::string>& paths) {
    Playlist playlist;
    LengthReader reader(playlist, LengthReader::readWithEngine, mode.threads);
    QEventLoop loop;
    QObject::connect(&reader, &LengthReader::progress, [&] {
        if (playlist.reading() == 0)
            loop.quit();
    });
    const double cpuBefore = cpuMs();
    QElapsedTimer since;
    since.start();
    playlist.append(paths);
    loop.exec();
    mode.wall.push_back(static_cast<double>(since.nsecsElapsed()) / 1e6);
    mode.cpu.push_back(cpuMs() - cpuBefore);
}

} // namespace

int main(int argc, char** argv) try {
    const int pairs = argc > 1 ? std::atoi(argv[1]) : 6;
    const std::vector<MediaCorpus::File> files = MediaCorpus::files((2 * pairs + 1) * filesPerRun);
    MediaCorpus::warm(files);
    QCoreApplication application(argc, argv);
    std::printf("%s\n", Figures::load().c_str());
    Mode pool{"pool", 0, {}, {}};
    Mode single{"one thread", 1, {}, {}};
    std::vector<double> computationGain;
    std::vector<double> memoryGain;
    auto next = files.begin();
    const auto nextPaths = [&next] {
        std::vector<std::string> paths;
        for (int j = 0; j < filesPerRun; ++j, ++next)
            paths.push_back(next->path);
        return paths;
    };
    Mode warmUp{"warm-up", 0, {}, {}};
    run(warmUp, nextPaths());
    for (int i = 0; i < 2 * pairs; ++i) {
        // Before each pair, whose order alternates: pool, single; single, pool; ...
        if (i % 2 == 0) {
            const ParallelCapacity::Gains gains = ParallelCapacity::measure();
            computationGain.push_back(gains.computation);
            memoryGain.push_back(gains.memoryWork);
        }
        run(i % 4 == 0 || i % 4 == 3 ? pool : single, nextPaths());
    }
    std::printf("median of %d runs of %d files each:\n", pairs, filesPerRun);
    for (const Mode* mode : {&pool, &single})
        std::printf("  %-12s %8.1f ms  (processor time %8.1f ms)\n", mode->name,
                    Figures::median(mode->wall), Figures::median(mode->cpu));
    const double ratio = Figures::median(single.wall) / Figures::median(pool.wall);
    Figures::report("one thread / pool", ratio, "x", ">= 1.8", ratio >= 1.8);
    std::printf("the machine's own gain from a second thread meanwhile (2.00 when idle):\n"
                "  on pure computation %.2f x, on work that reads memory %.2f x\n",
                Figures::median(computationGain), Figures::median(memoryGain));
    std::printf("%s\n", Figures::load().c_str());
    return 0;
} catch (const std::exception& error) {
    std::fprintf(stderr, "pool_bench: %s\n", error.what());
    return 1;
}
