// Lengths of 1,000 files read by the playlist's pool of workers against the same done by one
// thread. The files are the first of the drop benchmark's MP3s, in the page cache; the engine
// keeps a file's length while the file is unchanged, so before each run they are given a new
// modification time, and every run reads them all anew.
//
// The cores of a virtual machine need not be equal: a neighbour on the host can slow one of them
// by half for this work and leave the other alone. A thread the scheduler places runs on one or
// the other, so one run of one thread times whichever core it got. Each round therefore times one
// thread on every core in turn (on four of them, taken in turn, on a machine of more), and takes
// the mean of those times as what one thread costs; the figure is the median of the rounds' own
// ratios, as the machine's speed also drifts over a run. Beside each round, the machine's own gain
// from a second thread on pure computation and on work that reads memory. The first intake of the
// process pays for what the engine sets up once: one is read before the timed ones and not counted.
//   build/test/bench/pool_bench [rounds, default 10]
#include "bench/support/Figures.h"
#include "bench/support/MediaCorpus.h"
#include "bench/support/ParallelCapacity.h"

#include "core/LengthReader.h"
#include "core/Playlist.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>

namespace {

constexpr int filesPerRun = 1000;

double cpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct Mode {
    std::string name;
    int threads; // 0: the pool as the program sizes it
    int core;    // -1: wherever the scheduler puts the threads
    std::vector<double> wall;
    std::vector<double> cpu;
};

// The cores this process may run on.
std::vector<int> usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        throw std::runtime_error("cannot read the process's cores");
    std::vector<int> cores;
    for (int core = 0; core < CPU_SETSIZE; ++core) {
        if (CPU_ISSET(core, &set))
            cores.push_back(core);
    }
    return cores;
}

// Keeps the calling thread, and the threads it starts meanwhile, on one core.
class PinnedToCore {
public:
    explicit PinnedToCore(int core) {
        if (core < 0)
            return;
        sched_getaffinity(0, sizeof before_, &before_);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(core, &one);
        pinned_ = sched_setaffinity(0, sizeof one, &one) == 0;
        if (!pinned_)
            throw std::runtime_error("cannot keep a thread on core " + std::to_string(core));
    }
    ~PinnedToCore() {
        if (pinned_)
            sched_setaffinity(0, sizeof before_, &before_);
    }
    PinnedToCore(const PinnedToCore&) = delete;
    PinnedToCore& operator=(const PinnedToCore&) = delete;

private:
    cpu_set_t before_{};
    bool pinned_ = false;
};

// A new modification time for each file: the engine forgets the lengths it kept, as after an edit
// of the files' tags. Each run has a time of its own.
void markChanged(const std::vector<std::string>& paths) {
    static long long run = 0;
    const timespec times[2] = {{0, UTIME_OMIT}, {1'000'000'000 + ++run, 0}};
    for (const std::string& path : paths) {
        if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
            throw std::runtime_error("cannot change the modification time of " + path);
    }
}

// Appends the files to a fresh playlist and waits until every length is in.
void run(Mode& mode, const std::vector<std::string>& paths) {
    markChanged(paths);
    const PinnedToCore pinned(mode.core); // the workers start on the playlist's first request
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

// The cores one thread is timed on in a round: every one on a machine of a few, else a few of
// them, in turn over the rounds.
constexpr std::size_t coresPerRound = 4;

std::vector<std::size_t> coresOfRound(std::size_t cores, int round) {
    const std::size_t count = std::min(cores, coresPerRound);
    std::vector<std::size_t> picked;
    for (std::size_t k = 0; k < count; ++k)
        picked.push_back((static_cast<std::size_t>(round) * count + k) % cores);
    return picked;
}

double mean(const std::vector<double>& values) {
    double sum = 0;
    for (double value : values)
        sum += value;
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

void printMode(const Mode& mode) {
    std::printf("  %-24s %8.1f ms  (processor time %8.1f ms)\n", mode.name.c_str(),
                Figures::median(mode.wall), Figures::median(mode.cpu));
}

} // namespace

int main(int argc, char** argv) try {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 10;
    const std::vector<int> cores = usableCores();
    const std::vector<MediaCorpus::File> files = MediaCorpus::files(filesPerRun);
    MediaCorpus::warm(files);
    std::vector<std::string> paths;
    for (const MediaCorpus::File& file : files)
        paths.push_back(file.path);
    QCoreApplication application(argc, argv);
    std::printf("%s\n", Figures::load().c_str());
    Mode warmUp{"warm-up", 0, -1, {}, {}};
    run(warmUp, paths);

    Mode pool{"pool", 0, -1, {}, {}};
    std::vector<Mode> single;
    for (int core : cores)
        single.push_back({"one thread on core " + std::to_string(core), 1, core, {}, {}});
    std::vector<double> computationGain;
    std::vector<double> memoryGain;
    std::vector<double> oneThread; // each round's mean over the cores
    for (int round = 0; round < rounds; ++round) {
        const ParallelCapacity::Gains gains = ParallelCapacity::measure();
        computationGain.push_back(gains.computation);
        memoryGain.push_back(gains.memoryWork);
        // The pool first in one round, last in the next; the cores in turn the same way.
        std::vector<Mode*> order{&pool};
        for (std::size_t core : coresOfRound(single.size(), round))
            order.push_back(&single[core]);
        if (round % 2)
            std::reverse(order.begin(), order.end());
        std::vector<double> onCores;
        for (Mode* mode : order) {
            run(*mode, paths);
            if (mode != &pool)
                onCores.push_back(mode->wall.back());
        }
        oneThread.push_back(mean(onCores));
    }

    std::printf("median of %d rounds of %d files each:\n", rounds, filesPerRun);
    printMode(pool);
    for (const Mode& mode : single) {
        if (!mode.wall.empty())
            printMode(mode);
    }
    std::printf("  %-24s %8.1f ms\n", "one thread, mean of cores", Figures::median(oneThread));
    std::printf("  rounds, one thread / pool:");
    for (std::size_t i = 0; i < oneThread.size(); ++i)
        std::printf(" %.2f", oneThread[i] / pool.wall[i]);
    std::printf("\n");
    const double ratio = Figures::medianRatio(oneThread, pool.wall);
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
