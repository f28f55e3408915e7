// Lengths read on the pool: each distinct file once, delivered in batches on the owning thread,
// and a reader that stops at once when it goes.
#include "core/LengthReader.h"
#include "core/Playlist.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Files named "/f<seconds>.mp3" last that many seconds; each read takes a moment.
class CountingReads {
public:
    LengthReader::Read function() {
        return [this](const std::string& path) {
            std::this_thread::sleep_for(1ms);
            std::lock_guard lock(lock_);
            ++reads_[path];
            return Playlist::Length{path, LengthState::Known, std::stoll(path.substr(2))};
        };
    }
    std::map<std::string, int> reads() {
        std::lock_guard lock(lock_);
        return reads_;
    }

private:
    std::mutex lock_;
    std::map<std::string, int> reads_;
};

bool runUntil(const std::function<bool()>& condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 30000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

int argc = 1;
char name[] = "length_reader_tests";
char* argv[] = {name, nullptr};

TEST(LengthReader, ReadsEachDistinctFileOnceAndTheTotalComesOutExact) {
    QCoreApplication application(argc, argv);
    Playlist playlist;
    CountingReads reads;
    LengthReader reader(playlist, reads.function(), 4);
    int batches = 0;
    QObject::connect(&playlist, &Playlist::filesChanged, [&] { ++batches; });

    std::vector<std::string> paths;
    std::int64_t expected = 0;
    for (int i = 0; i < 2000; ++i) {
        const int seconds = 1 + i % 300; // 300 distinct files, each listed several times
        paths.push_back("/f" + std::to_string(seconds) + ".mp3");
        expected += seconds;
    }
    playlist.append(std::vector<std::string>(paths.begin(), paths.begin() + 1000));
    playlist.append(std::vector<std::string>(paths.begin() + 1000, paths.end()));
    EXPECT_EQ(playlist.size(), 2000); // every row at once, before any length
    ASSERT_TRUE(runUntil([&] { return playlist.reading() == 0; }));
    EXPECT_EQ(playlist.total(), expected);
    EXPECT_EQ(reads.reads().size(), 300u);
    for (const auto& [path, count] : reads.reads())
        EXPECT_EQ(count, 1) << path;
    EXPECT_LT(batches, 300) << "lengths arrive in batches, not one by one";
    EXPECT_EQ(reader.done(), reader.asked());
}

TEST(LengthReader, GoesAtOnceInTheMiddleOfAnIntake) {
    QCoreApplication application(argc, argv);
    Playlist playlist;
    CountingReads reads;
    {
        LengthReader reader(playlist, reads.function(), 2);
        std::vector<std::string> paths;
        for (int i = 1; i <= 5000; ++i)
            paths.push_back("/f" + std::to_string(i) + ".mp3");
        playlist.append(paths);
        QCoreApplication::processEvents();
        ASSERT_TRUE(runUntil([&] { return !reads.reads().empty(); }));
    }
    EXPECT_LT(reads.reads().size(), 5000u); // what was queued was dropped, not read
    QCoreApplication::processEvents();      // nothing is delivered to the reader that is gone
}

} // namespace
