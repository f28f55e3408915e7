// What was read of files, kept on disk: used only while the file is the version that was read,
// never a reason to fail (damaged, missing, unwritable), bounded in age and size.
#include "core/KnownFiles.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

struct stat statOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info;
}

KnownFiles::Known known(std::int64_t seconds, std::string title = {}) {
    KnownFiles::Known facts;
    facts.seconds = seconds;
    facts.heldTags.title = std::move(title);
    return facts;
}

void sql(const std::string& store, const char* statement) {
    sqlite3* db = nullptr;
    sqlite3_open(store.c_str(), &db);
    sqlite3_exec(db, statement, nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

} // namespace

class KnownFilesOnDisk : public ::testing::Test {
protected:
    std::string song(const char* name, const std::string& bytes = "ID3 song") {
        folder.write(name, bytes);
        return folder.path(name);
    }
    TestFolder folder;
    const std::string store = folder.path("cache/odtwarzacz/pliki.sqlite");
};

TEST_F(KnownFilesOnDisk, AKeptAnswerHoldsOnlyWhileTheFileIsTheSameVersion) {
    const std::string a = song("a.mp3");
    {
        KnownFiles files(store);
        files.remember(a, statOf(a), known(61, "Łódź"));
    } // written when the store goes
    KnownFiles files(store);
    EXPECT_EQ(files.find(a, statOf(a)), known(61, "Łódź"));

    struct stat touched = statOf(a);
    touched.st_mtim.tv_nsec += 1;
    struct stat shrunk = statOf(a);
    shrunk.st_size -= 1;
    struct stat replaced = statOf(a);
    replaced.st_ino += 1;
    struct stat elsewhere = statOf(a);
    elsewhere.st_dev += 1;
    for (const struct stat& other : {touched, shrunk, replaced, elsewhere})
        EXPECT_EQ(files.find(a, other), std::nullopt);
    EXPECT_EQ(files.find(folder.path("b.mp3"), statOf(a)), std::nullopt); // another path
}

TEST_F(KnownFilesOnDisk, TheReadFunctionOpensOnlyWhatItDoesNotKnow) {
    const std::string a = song("a.mp3");
    const std::string b = song("b.mp3");
    std::atomic<int> reads = 0;
    const LengthReader::Read engine = [&](const std::string& path) {
        ++reads;
        auto held = std::make_shared<const FileTags>(FileTags{"T", "", "", "", "", "", true});
        return Playlist::Length{path, LengthState::Known, path == a ? 5 : 7, held, nullptr};
    };
    {
        const auto read = KnownFiles::readingThrough(std::make_shared<KnownFiles>(store), engine);
        EXPECT_EQ(read(a).seconds, 5);
        EXPECT_EQ(read(b).seconds, 7);
        EXPECT_EQ(reads, 2);
    }
    const auto read = KnownFiles::readingThrough(std::make_shared<KnownFiles>(store), engine);
    const Playlist::Length again = read(a);
    EXPECT_EQ(again.seconds, 5);
    ASSERT_TRUE(again.tags);
    EXPECT_TRUE(again.tags->coverInside);
    EXPECT_EQ(reads, 2);

    // Changed since: read again. Gone: what the engine says, not kept.
    folder.write("b.mp3", "another song, longer");
    EXPECT_EQ(read(b).seconds, 7);
    EXPECT_EQ(reads, 3);
    ::unlink(a.c_str());
    EXPECT_EQ(read(a).seconds, 5);
    EXPECT_EQ(reads, 4);
}

TEST_F(KnownFilesOnDisk, AGuessOfTheEngineIsNotKept) {
    // The engine's deadline cut its reading short (a slow disk, a loaded machine): the length,
    // or "unreadable", may be better another time.
    const std::string a = song("a.mp3");
    for (const LengthState state : {LengthState::Known, LengthState::Unreadable}) {
        std::atomic<int> reads = 0;
        const LengthReader::Read engine = [&](const std::string& path) {
            ++reads;
            return Playlist::Length{path, state, 4, nullptr, nullptr, reads == 1};
        };
        // Three starts, each with the store as the last one left it.
        for (int start = 0; start < 3; ++start) {
            const auto read =
                KnownFiles::readingThrough(std::make_shared<KnownFiles>(store), engine);
            EXPECT_EQ(read(a).state, state);
        }
        EXPECT_EQ(reads, 2) << "the guess was kept, or the answer read in time was not";
        std::filesystem::remove(store);
    }
}

TEST_F(KnownFilesOnDisk, ADamagedStoreIsSetAsideAndAnUnusableOneOnlyCostsTime) {
    const std::string a = song("a.mp3");
    std::filesystem::create_directories(std::filesystem::path(store).parent_path());
    for (const std::string& damage :
         {std::string("not a database at all"),
          std::string("SQLite format 3\0", 16) + std::string(4096, '\xff')}) {
        {
            std::ofstream(store, std::ios::binary | std::ios::trunc) << damage;
            KnownFiles files(store);
            EXPECT_TRUE(files.usable());
            files.remember(a, statOf(a), known(3));
        }
        EXPECT_EQ(KnownFiles(store).find(a, statOf(a)), known(3));
        EXPECT_TRUE(std::filesystem::exists(store + ".uszkodzony"));
    }

    // A file where the store's folder should be: nothing kept, nothing found, no failure.
    const std::string blocked = a + "/odtwarzacz/pliki.sqlite";
    KnownFiles unusable(blocked);
    EXPECT_FALSE(unusable.usable());
    unusable.remember(a, statOf(a), known(3));
    EXPECT_EQ(unusable.find(a, statOf(a)), std::nullopt);
    std::atomic<int> reads = 0;
    const auto read = KnownFiles::readingThrough(
        std::make_shared<KnownFiles>(blocked), [&](const std::string& path) {
            ++reads;
            return Playlist::Length{path, LengthState::Known, 9};
        });
    EXPECT_EQ(read(a).seconds, 9);
    EXPECT_EQ(read(a).seconds, 9);
    EXPECT_EQ(reads, 2);
}

TEST_F(KnownFilesOnDisk, FilesUnseenForLongGoAndTheSizeStaysWithinItsLimit) {
    const std::string a = song("a.mp3");
    const std::string b = song("b.mp3");
    {
        KnownFiles files(store);
        files.remember(a, statOf(a), known(1));
        files.remember(b, statOf(b), known(2));
    }
    // a was last seen 91 days ago.
    sql(store,
        ("UPDATE files SET seen = seen - 91 WHERE CAST(path AS TEXT) = '" + a + "'").c_str());
    {
        KnownFiles files(store);
        EXPECT_EQ(files.find(a, statOf(a)), std::nullopt);
        EXPECT_EQ(files.find(b, statOf(b)), known(2));
    }

    // Past its limit, the store keeps about half of it, the files seen last.
    constexpr std::int64_t limit = 256 * 1024;
    {
        KnownFiles files(store, limit);
        const struct stat info = statOf(a);
        for (int i = 0; i < 4000; ++i)
            files.remember(folder.path("song-" + std::to_string(i) + ".mp3"), info,
                           known(i, std::string(60, 'x')));
    }
    sql(store,
        ("UPDATE files SET seen = seen - 1 WHERE CAST(path AS TEXT) != '" + b + "'").c_str());
    KnownFiles files(store, limit);
    EXPECT_EQ(files.find(b, statOf(b)), known(2)); // seen last
    files.flush();
    EXPECT_LE(std::filesystem::file_size(store), static_cast<std::uintmax_t>(limit));
}

TEST_F(KnownFilesOnDisk, RowsReadAheadServeTheIntakeAndNoneOutlivesWhatIsWrittenAfter) {
    const std::string a = song("a.mp3");
    const std::string b = song("b.mp3");
    {
        KnownFiles files(store);
        files.remember(a, statOf(a), known(4, "Łódź"));
    }
    {
        KnownFiles files(store);
        files.loadAhead();
        files.loadAhead(); // once: a second call reads nothing more
        EXPECT_EQ(files.find(a, statOf(a)), known(4, "Łódź"));
        EXPECT_EQ(files.find(b, statOf(b)), std::nullopt);
        // Learnt during the intake; once it is done, the next lookups read the rows afresh.
        files.remember(b, statOf(b), known(6));
        files.flush();
        EXPECT_EQ(files.find(b, statOf(b)), known(6));
    }
    {
        // Read ahead and let go of before any lookup: the lookups still find everything.
        KnownFiles files(store);
        files.loadAhead();
        files.letGoOfSnapshot();
        EXPECT_EQ(files.find(a, statOf(a)), known(4, "Łódź"));
        EXPECT_EQ(files.find(b, statOf(b)), known(6));
    }
    {
        KnownFiles unused(store);
        unused.loadAhead(); // and gone while it may still be reading
    }
    // A damaged store read ahead is set aside as on any first use.
    std::ofstream(store, std::ios::binary | std::ios::trunc) << "not a database at all";
    KnownFiles damaged(store);
    damaged.loadAhead();
    EXPECT_EQ(damaged.find(a, statOf(a)), std::nullopt);
    EXPECT_TRUE(std::filesystem::exists(store + ".uszkodzony"));
}

namespace {

// The lookups a start makes of one file through a fresh store, and how many reads that took.
int readsThroughAFreshStore(const std::string& store, const std::string& path) {
    std::atomic<int> reads = 0;
    const auto read = KnownFiles::readingThrough(
        std::make_shared<KnownFiles>(store), [&](const std::string& asked) {
            ++reads;
            auto held =
                std::make_shared<const FileTags>(FileTags{"Łódź", "", "", "", "", "", false});
            return Playlist::Length{asked, LengthState::Known, 61, held, nullptr};
        });
    const Playlist::Length length = read(path);
    EXPECT_EQ(length.seconds, 61);
    EXPECT_EQ(length.state, LengthState::Known);
    return reads;
}

} // namespace

// A row changed on the disk, or one that says what the store never writes, is passed over: the
// file is read again, the row written anew, and the start after that finds it once more. So is
// a table without a column the store reads.
TEST_F(KnownFilesOnDisk, ARowThatFailsItsChecksumOrMakesNoSenseIsReadAgain) {
    const std::string a = song("a.mp3");
    for (const char* damage :
         {"UPDATE files SET tags = CAST(replace(CAST(tags AS TEXT), 'Łódź', 'Łódx') AS BLOB)",
          "UPDATE files SET state = 0", "UPDATE files SET state = 2",
          "UPDATE files SET state = 300", "UPDATE files SET seconds = 2147483648",
          "UPDATE files SET seconds = -1", "UPDATE files SET resume = -5",
          "UPDATE files SET checksum = checksum + 1", "UPDATE files SET checksum = NULL",
          // A store from before a column was added, or with one dropped, is made anew once,
          // not found wanting at every start.
          "ALTER TABLE files DROP COLUMN checksum", "ALTER TABLE files DROP COLUMN tags"}) {
        SCOPED_TRACE(damage);
        std::filesystem::remove(store);
        ASSERT_EQ(readsThroughAFreshStore(store, a), 1);
        ASSERT_EQ(readsThroughAFreshStore(store, a), 0);
        sql(store, damage);
        EXPECT_EQ(readsThroughAFreshStore(store, a), 1);
        EXPECT_EQ(readsThroughAFreshStore(store, a), 0);
    }
}

// A file found unreadable is tried again on another day than the one it failed.
TEST_F(KnownFilesOnDisk, AnUnreadableFileIsReadAgainAnotherDay) {
    const std::string a = song("a.mp3");
    KnownFiles::Known unreadable;
    unreadable.state = LengthState::Unreadable;
    {
        KnownFiles files(store);
        files.remember(a, statOf(a), unreadable);
    }
    EXPECT_EQ(KnownFiles(store).find(a, statOf(a)), unreadable);
    sql(store, "UPDATE files SET seen = seen - 1");
    EXPECT_EQ(KnownFiles(store).find(a, statOf(a)), std::nullopt);
}

// Another program holding the store's lock for as long as it runs: the store is not used for
// this run, and never set aside as damaged.
TEST_F(KnownFilesOnDisk, AStoreLockedByAnotherProgramIsLeftAsItIs) {
    const std::string a = song("a.mp3");
    ASSERT_EQ(readsThroughAFreshStore(store, a), 1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(readsThroughAFreshStore(store, a), 1);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_FALSE(std::filesystem::exists(store + ".uszkodzony"));
    EXPECT_EQ(readsThroughAFreshStore(store, a), 0);
}

// A link at the store's path, or at its log's, to a file of someone else's: never written
// through.
TEST_F(KnownFilesOnDisk, ALinkAtTheStoresPathIsNeverFollowed) {
    const std::string a = song("a.mp3");
    std::filesystem::create_directories(std::filesystem::path(store).parent_path());
    for (const std::string& linked : {store, store + "-wal", store + "-shm"}) {
        SCOPED_TRACE(linked);
        std::filesystem::remove(store);
        if (linked != store)
            ASSERT_EQ(readsThroughAFreshStore(store, a), 1);
        folder.write("cudzy", "cudze dane");
        std::filesystem::remove(linked);
        std::filesystem::create_symlink(folder.path("cudzy"), linked);
        readsThroughAFreshStore(store, a);
        EXPECT_EQ(folder.read("cudzy"), "cudze dane");
        EXPECT_EQ(readsThroughAFreshStore(store, a), 0); // a store of its own, in its place
        struct stat info {};
        ASSERT_EQ(::lstat(store.c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
    }
}

// In a cache folder where nothing can be written, the store is still read. The system lets
// root write anywhere, so the store is used by another user there.
TEST_F(KnownFilesOnDisk, AStoreInAReadOnlyFolderIsReadWithoutWriting) {
    const std::string a = song("a.mp3");
    ASSERT_EQ(readsThroughAFreshStore(store, a), 1);
    const std::string cache = std::filesystem::path(store).parent_path();
    std::filesystem::permissions(folder.root(), std::filesystem::perms(0755));
    std::filesystem::permissions(cache, std::filesystem::perms(0555));
    std::filesystem::permissions(std::filesystem::path(cache).parent_path(),
                                 std::filesystem::perms(0755));
    std::filesystem::permissions(store, std::filesystem::perms(0444));
    std::filesystem::permissions(a, std::filesystem::perms(0444));
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        struct stat info = statOf(a);
        KnownFiles files(store);
        ::_exit(files.find(a, info).has_value() ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    std::filesystem::permissions(cache, std::filesystem::perms(0700));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Where earlier versions kept the places to resume from: the store hands them over.
TEST_F(KnownFilesOnDisk, ThePlacesKeptByEarlierVersionsAreHandedOver) {
    const std::string a = song("a.mp3");
    const std::string b = song("b.mp3");
    const auto store = std::make_shared<KnownFiles>(this->store);
    store->remember(a, statOf(a), known(3600));
    store->remember(b, statOf(b), known(3600));
    KnownFiles::resumeMemory(store).keep(a, 754'000);
    const struct stat info = statOf(a);
    const std::vector<ResumePlace> places = store->placesLeft();
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(
        places.front(),
        (ResumePlace{
            a, static_cast<std::int64_t>(info.st_dev), static_cast<std::int64_t>(info.st_ino),
            static_cast<std::int64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
            754'000}));
}

// A damaged store is made anew with the rows that can still be read of it: a damaged page costs
// the files whose rows lay there and after it, not every file.
TEST_F(KnownFilesOnDisk, ADamagedStoreIsMadeAnewWithWhatCanStillBeRead) {
    const std::string a = song("a.mp3");
    constexpr int files = 2000;
    const auto name = [](int i) {
        char text[32];
        std::snprintf(text, sizeof text, "/m/%05d.mp3", i);
        return std::string(text);
    };
    {
        KnownFiles store(this->store);
        for (int i = 0; i < files; ++i)
            store.remember(name(i), statOf(a), known(i, std::string(100, 'x')));
    }
    sql(store, "PRAGMA wal_checkpoint(TRUNCATE)");
    const auto size = std::filesystem::file_size(store);
    {
        // A page two thirds into the file, overwritten.
        std::fstream file(store, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(size * 2 / 3 / 4096 * 4096));
        const std::string junk(4096, '\xa5');
        file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    KnownFiles damaged(store);
    int found = 0;
    for (int i = 0; i < files; ++i)
        found += damaged.find(name(i), statOf(a)).has_value();
    EXPECT_TRUE(std::filesystem::exists(store + ".uszkodzony"));
    EXPECT_GT(found, files / 4);
    EXPECT_LT(found, files);
}
