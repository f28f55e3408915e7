// The store of what was read survives a kill at any moment: a child process reads 10,000 files
// through it on four threads and is killed with SIGKILL at a moment drawn from a fixed seed, 200
// times; each time the store must pass SQLite's check, the player must be able to use it, and
// every length kept must be the one read (here: a file's length is its size in bytes, so each row
// must say as many seconds as the size it was kept with).
#include "core/KnownFiles.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

namespace {

constexpr int fileCount = 10000;
constexpr int kills = 200;

std::string name(int i) {
    return "plik-" + std::to_string(i) + ".mp3";
}

// The intake, as the player's length reader does it: four threads through the store.
[[noreturn]] void intake(const std::string& storePath, const TestFolder& folder) {
    const auto store = std::make_shared<KnownFiles>(storePath);
    const auto read = KnownFiles::readingThrough(store, [](const std::string& path) {
        struct stat info {};
        ::stat(path.c_str(), &info);
        return Playlist::Length{path, LengthState::Known, info.st_size};
    });
    std::atomic<int> next = 0;
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&] {
            for (int i = next++; i < fileCount; i = next++)
                read(folder.path(name(i)));
        });
    for (std::thread& worker : workers)
        worker.join();
    store->flush(); // as the player does when an intake is done
    ::_exit(0);
}

// Whether the store passes SQLite's check; the rows whose seconds differ from their size.
struct Verdict {
    bool sound = false;
    int rows = 0;
    int wrong = 0;
};

Verdict check(const std::string& store) {
    Verdict verdict;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &query, nullptr);
        verdict.sound =
            sqlite3_step(query) == SQLITE_ROW &&
            std::string(reinterpret_cast<const char*>(sqlite3_column_text(query, 0))) == "ok";
        sqlite3_finalize(query);
        sqlite3_prepare_v2(db, "SELECT seconds, size FROM files", -1, &query, nullptr);
        while (sqlite3_step(query) == SQLITE_ROW) {
            ++verdict.rows;
            verdict.wrong += sqlite3_column_int64(query, 0) != sqlite3_column_int64(query, 1);
        }
        sqlite3_finalize(query);
    }
    sqlite3_close(db);
    return verdict;
}

// New contents over the old, cut to their size after: not emptied first, which ext4 answers by
// writing the file out at its close (auto_da_alloc), and which made the 200 rounds' 100,000
// changes take half of this test's time.
void changeInPlace(const std::string& path, const std::string& bytes) {
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(file, 0) << path;
    EXPECT_EQ(::write(file, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    EXPECT_EQ(::ftruncate(file, static_cast<off_t>(bytes.size())), 0);
    ::close(file);
}

pid_t startIntake(const std::string& store, const TestFolder& folder) {
    const pid_t child = ::fork();
    if (child == 0)
        intake(store, folder);
    return child;
}

} // namespace

TEST(KnownFilesKilled, TheStoreStaysReadableAndRightAfter200Kills) {
    TestFolder folder;
    const std::string store = folder.path("pliki.sqlite");
    std::mt19937 draw(20261216);
    const auto rewriteSome = [&](int round) {
        // Some files change between rounds, so that every intake has something to write.
        for (int i = round % 20; i < fileCount; i += 20)
            changeInPlace(folder.path(name(i)), std::string(1 + draw() % 4000, 'x'));
    };
    rewriteSome(0);
    for (int i = 0; i < fileCount; ++i)
        if (i % 20 != 0)
            folder.write(name(i), std::string(1 + i % 997, 'x'));

    // A first intake reads every file; how long a later one takes here (most files known, some
    // changed) is what the kills are spread over.
    int status = 0;
    ASSERT_EQ(::waitpid(startIntake(store, folder), &status, 0) > 0 && WIFEXITED(status), true);
    ASSERT_EQ(check(store).rows, fileCount);
    rewriteSome(kills + 1);
    const auto before = std::chrono::steady_clock::now();
    ASSERT_EQ(::waitpid(startIntake(store, folder), &status, 0) > 0 && WIFEXITED(status), true);
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::steady_clock::now() - before)
                           .count();

    for (int round = 1; round <= kills; ++round) {
        rewriteSome(round);
        const pid_t child = startIntake(store, folder);
        std::this_thread::sleep_for(std::chrono::microseconds(draw() % (whole + 1)));
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        const Verdict verdict = check(store);
        ASSERT_TRUE(verdict.sound) << "round " << round;
        ASSERT_EQ(verdict.wrong, 0) << "round " << round;
        ASSERT_GE(verdict.rows, fileCount) << "round " << round;
    }
    KnownFiles afterAll(store);
    EXPECT_TRUE(afterAll.usable());
}
