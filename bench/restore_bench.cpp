// A restart with a restored list of 100,000 entries, each a file of its own (hard links to the
// drop benchmark's tagged MP3s, so that they cost no disk): how soon the exact total is in when
// the files are unchanged since the last run, and how many of them were opened for it (none
// should be); the same with 1,000 of them changed; and how big the store of what was read is.
// The first run, which reads every file, is the reference.
//   build/bench/bench/restore_bench [entries, default 100000] [kept: the store of the last run]
#include "bench/support/Figures.h"
#include "bench/support/MediaCorpus.h"

#include "core/KnownFiles.h"
#include "core/PlayerCore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <sys/stat.h>
#include <utime.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr int changedCount = 1000;

// The entries: links to the corpus' files; the first `changedCount` are copies of their own, so
// that touching them changes nothing else.
std::vector<std::string> entries(int count, std::int64_t& expected) {
    const std::vector<MediaCorpus::File> corpus = MediaCorpus::files(40);
    const fs::path folder = fs::path(MediaCorpus::folder()) / "restore";
    fs::create_directories(folder);
    std::vector<std::string> paths;
    expected = 0;
    for (int i = 0; i < count; ++i) {
        const MediaCorpus::File& original = corpus[static_cast<std::size_t>(i) % corpus.size()];
        const fs::path path = folder / ("wpis-" + std::to_string(i) + ".mp3");
        if (!fs::exists(path)) {
            if (i < changedCount)
                fs::copy_file(original.path, path);
            else
                fs::create_hard_link(original.path, path);
        }
        paths.push_back(path.string());
        expected += original.seconds;
    }
    return paths;
}

struct Run {
    double totalMs = -1;
    int opened = 0;
};

// One start of the player: the list restored, the time until its total is exact.
Run start(const std::vector<std::string>& paths, std::int64_t expected,
          const std::string& storePath) {
    auto opened = std::make_shared<std::atomic<int>>(0);
    // From the store's making, as the player makes it at start: its opening and reading count.
    QElapsedTimer since;
    since.start();
    const auto store = std::make_shared<KnownFiles>(storePath);
    store->loadAhead();
    PlayerCore core(KnownFiles::readingThrough(store, [opened](const std::string& path) {
        ++*opened;
        return LengthReader::readWithEngine(path);
    }));
    QObject::connect(&core.lengths, &LengthReader::progress, [store](int done, int asked) {
        if (done >= asked)
            store->flush();
    });
    core.playlist.append(paths);
    // Looked at whenever the playlist takes in a batch, the loop otherwise asleep: a loop that
    // polled would take a core from the workers.
    Run run;
    QEventLoop loop;
    const auto check = [&] {
        if (core.playlist.reading() == 0 && core.playlist.total() == expected) {
            run.totalMs = static_cast<double>(since.nsecsElapsed()) / 1e6;
            loop.quit();
        }
    };
    QObject::connect(&core.playlist, &Playlist::totalChanged, &loop, check);
    QObject::connect(&core.playlist, &Playlist::filesChanged, &loop, check);
    QTimer::singleShot(600'000, &loop, &QEventLoop::quit);
    check();
    if (run.totalMs < 0)
        loop.exec();
    run.opened = *opened;
    return run;
}

void touch(const std::vector<std::string>& paths) {
    for (int i = 0; i < changedCount; ++i)
        ::utime(paths[static_cast<std::size_t>(i)].c_str(), nullptr);
}

} // namespace

int main(int argc, char** argv) try {
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    QCoreApplication application(argc, argv);
    std::int64_t expected = 0;
    const std::vector<std::string> paths = entries(count, expected);
    const bool kept = argc > 2 && std::string(argv[2]) == "kept";
    const fs::path cache = fs::temp_directory_path() / "odtwarzacz-restore-bench";
    if (!kept)
        fs::remove_all(cache);
    fs::create_directories(cache);
    const std::string store = (cache / "pliki.sqlite").string();
    std::printf("%s\n%d entries, each a file of its own, every one tagged with a cover inside\n",
                Figures::load().c_str(), count);

    if (!kept) {
        const Run first = start(paths, expected, store);
        std::printf("first start, every file read: total exact after %.0f ms, %d files opened\n",
                    first.totalMs, first.opened);
    }
    const Run unchanged = start(paths, expected, store);
    Figures::report("restart, files unchanged: total exact", unchanged.totalMs, "ms", "<= 1000 ms",
                    unchanged.totalMs >= 0 && unchanged.totalMs <= 1000);
    Figures::report("  files opened for it", unchanged.opened, "", "0", unchanged.opened == 0);
    touch(paths);
    const Run changed = start(paths, expected, store);
    Figures::report("restart, 1,000 changed: total exact", changed.totalMs, "ms", "<= 1500 ms",
                    changed.totalMs >= 0 && changed.totalMs <= 1500);
    Figures::report("  files opened for it", changed.opened, "", "1000",
                    changed.opened == changedCount);
    std::uintmax_t bytes = 0;
    for (const char* part : {"", "-wal", "-shm"})
        if (fs::exists(store + part))
            bytes += fs::file_size(store + part);
    Figures::report("store on disk", static_cast<double>(bytes) / (1 << 20), "MB", "< 30 MB",
                    bytes < (30u << 20));
    std::printf("%s\n", Figures::load().c_str());
    return 0;
} catch (const std::exception& error) {
    std::fprintf(stderr, "restore_bench: %s\n", error.what());
    return 1;
}
