// The playlist's intake: lengths read on a pool of workers, once per distinct file, handed to the
// playlist in batches, with the count of files read; and a reader that ends at once.
#include "core/LengthReader.h"
#include "core/Playlist.h"
#include "engine/fake/RecordingEngine.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ReadGate.h"
#include "tests/support/TestCoreApplication.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>

using namespace std::chrono_literals;

namespace {

using Strings = std::vector<std::string>;

Strings numbered(const std::string& stem, int count) {
    Strings paths;
    for (int i = 0; i < count; ++i)
        paths.push_back("/muzyka/" + stem + "-" + std::to_string(i) + ".mp3");
    return paths;
}

class Intake : public ::testing::Test {
protected:
    Intake() { RecordingEngine::reset(); }

    void TearDown() override {
        gate.open();
        reader.reset();
    }

    void startReader(int threads = 0) {
        reader = std::make_unique<LengthReader>(playlist, gate.read(), threads);
        QObject::connect(reader.get(), &LengthReader::progress,
                         [this](int done, int asked) { progress.emplace_back(done, asked); });
        QObject::connect(&playlist, &Playlist::filesChanged, [this] { ++batches; });
    }

    static bool waitFor(const std::function<bool()>& condition) {
        return EventLoop::runUntil(condition, 30s);
    }

    bool allIn() const { return playlist.reading() == 0; }

    TestCoreApplication application;
    // The engine's answer, with the threads that asked.
    std::mutex askersLock;
    std::set<std::thread::id> askers;
    ReadGate gate{[this](const std::string& path) {
        {
            std::lock_guard hold(askersLock);
            askers.insert(std::this_thread::get_id());
        }
        return LengthReader::readWithEngine(path);
    }};
    Playlist playlist;
    std::unique_ptr<LengthReader> reader;
    std::vector<std::pair<int, int>> progress;
    int batches = 0;
};

TEST_F(Intake, EachDistinctFileIsReadOnceOffTheCallersThreadHoweverOftenItIsListed) {
    RecordingEngine::setLength("/m/a.mp3", 10);
    RecordingEngine::setLength("/m/b.mp3", 20);
    RecordingEngine::setLength("/m/zepsuty.mp3", -1);
    RecordingEngine::setLength("/m/brak.mp3", -2);
    startReader();
    playlist.append(Strings{"/m/a.mp3", "/m/b.mp3", "/m/a.mp3"});
    playlist.append(Strings(50, "/m/a.mp3"));
    playlist.append(Strings{"/m/zepsuty.mp3", "/m/brak.mp3", "/m/b.mp3", "/m/a.mp3"});
    gate.open();
    ASSERT_TRUE(waitFor([this] { return allIn(); }));

    for (const char* path : {"/m/a.mp3", "/m/b.mp3", "/m/zepsuty.mp3", "/m/brak.mp3"})
        EXPECT_EQ(gate.readsOf(path), 1) << path;
    EXPECT_EQ(gate.reads(), 4);
    EXPECT_EQ(playlist.total(), 53 * 10 + 2 * 20);
    EXPECT_EQ(playlist.file(53).state, LengthState::Unreadable);
    EXPECT_EQ(playlist.file(54).state, LengthState::Missing);
    EXPECT_EQ(askers.count(std::this_thread::get_id()), 0u);
}

TEST_F(Intake, LengthsComeInBatchesAndTheTotalGrowsToExactlyTheSum) {
    const Strings paths = numbered("utwor", 400);
    for (const std::string& path : paths)
        RecordingEngine::setLength(path, 7);
    startReader();
    playlist.append(paths);
    ASSERT_TRUE(waitFor([this] { return gate.held() > 0; }));
    EXPECT_EQ(playlist.reading(), 400);
    EXPECT_EQ(playlist.total(), 0);

    gate.letThrough(100);
    ASSERT_TRUE(waitFor([this] { return playlist.reading() == 300; }));
    EXPECT_EQ(playlist.total(), 100 * 7);
    EXPECT_EQ(progress.back(), std::make_pair(100, 400));

    gate.open();
    ASSERT_TRUE(waitFor([this] { return allIn(); }));
    EXPECT_EQ(playlist.total(), 400 * 7);
    EXPECT_EQ(progress.back(), std::make_pair(400, 400));
    // The window repaints a few times a second, not once for each file.
    EXPECT_LT(batches, 400 / 10);
}

// A playlist of a million entries over a collection of 10,000 files, appended in parts as the
// loader appends a long list: each file is read once, whether its later entries come while it
// is read or after its length is in, and the total is exact.
TEST_F(Intake, AMillionEntriesOfTenThousandFilesReadEachFileOnceToTheExactTotal) {
    constexpr int fileCount = 10000;
    constexpr int partSize = 100000;
    const Strings files = numbered("plik", fileCount);
    const auto secondsOf = [](int file) { return 1 + file % 600; };
    for (int file = 0; file < fileCount; ++file)
        RecordingEngine::setLength(files[static_cast<std::size_t>(file)], secondsOf(file));
    startReader();
    gate.open();
    std::int64_t expected = 0;
    for (int part = 0; part < 10; ++part) {
        // The first part names half of the files, each twenty times; the rest name them all.
        const int named = part == 0 ? fileCount / 2 : fileCount;
        Strings entries;
        entries.reserve(partSize);
        for (int i = 0; i < partSize; ++i) {
            const int file = (i * 7919 + part) % named;
            entries.push_back(files[static_cast<std::size_t>(file)]);
            expected += secondsOf(file);
        }
        playlist.append(entries);
        if (part == 0)
            ASSERT_TRUE(waitFor([this] { return allIn(); }));
    }
    ASSERT_TRUE(waitFor([this] { return allIn(); }));
    EXPECT_EQ(playlist.size(), 10 * partSize);
    EXPECT_EQ(playlist.total(), expected);
    EXPECT_EQ(gate.reads(), fileCount);
    for (const std::string& file : files)
        ASSERT_EQ(gate.readsOf(file), 1) << file;
}

TEST_F(Intake, ProgressCountsOnWhileAnIntakeRunsAndFromZeroForTheNextOne) {
    startReader();
    playlist.append(numbered("a", 100));
    ASSERT_TRUE(waitFor([this] { return !progress.empty() && progress.back().second == 100; }));
    playlist.append(numbered("b", 50));
    ASSERT_TRUE(waitFor([this] { return progress.back().second == 150; }));
    EXPECT_EQ(progress.back().first, 0);
    gate.open();
    ASSERT_TRUE(waitFor([this] { return allIn() && progress.back() == std::make_pair(150, 150); }));

    progress.clear();
    playlist.append(numbered("c", 10));
    ASSERT_TRUE(waitFor([this] { return allIn() && !progress.empty(); }));
    EXPECT_EQ(progress.front(), std::make_pair(0, 10));
    EXPECT_EQ(progress.back(), std::make_pair(10, 10));
}

TEST_F(Intake, TheReaderEndsAtOnceInTheMiddleLeavingTheRestUnread) {
    constexpr int threads = 4;
    gate.slowDown(20ms);
    gate.open();
    startReader(threads);
    playlist.append(numbered("utwor", 2000));
    ASSERT_TRUE(waitFor([this] { return playlist.reading() < 2000; }));
    const int readBefore = gate.reads();
    reader.reset();
    // Each worker finishes at most the file it had taken; nothing queued is read.
    EXPECT_LE(gate.reads(), readBefore + threads);
    EXPECT_LT(gate.reads(), 2000);
    EXPECT_GT(playlist.reading(), 0);
}

} // namespace
