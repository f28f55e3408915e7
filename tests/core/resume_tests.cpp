// Long files go on where the user left them, however they are started; short ones, and long ones
// left near either end, start at their beginning; the option turns it off.
#include "core/KnownFiles.h"
#include "core/Player.h"
#include "core/PlayerState.h"
#include "core/Playlist.h"
#include "core/ResumeRule.h"
#include "engine/fake/RecordingEngine.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using Strings = std::vector<std::string>;

// In seconds, like the lengths in the playlist. Positions are in milliseconds, hence the factor of
// 1000 where the two meet.
constexpr std::int64_t hour = 3600;

} // namespace

// Runs a real Player over a list of one long book, one short song and one long film. The map
// `left` plays the part of the store of places, and `resumed` collects the positions the player
// reports going on from.
class Resuming : public ::testing::Test {
protected:
    // The recording engine and the globals stan and indeks are shared by all tests, so they are
    // put back first. The calls are cleared last, which leaves each test only those it causes
    // itself.
    void SetUp() override {
        RecordingEngine::reset();
        stan = StanNicNieOtwarto;
        indeks = 0;
        fill();
        // Asking the map about an unknown file inserts and returns 0, the value that stands for
        // nothing to resume.
        player.setResumeMemory(
            {[this](const std::string& path) { return left[path]; },
             [this](const std::string& path, std::int64_t ms) { left[path] = ms; }});
        QObject::connect(&player, &Player::resumedAt,
                         [this](std::int64_t ms) { resumed.push_back(ms); });
        RecordingEngine::clearCalls();
    }
    void fill() {
        playlist.append(Strings{"/ksiazka.mp3", "/piosenka.mp3", "/film.avi"});
        playlist.setLengths({{"/ksiazka.mp3", LengthState::Known, 2 * hour},
                             {"/piosenka.mp3", LengthState::Known, 200},
                             {"/film.avi", LengthState::Known, hour}});
    }
    static Strings calls() { return RecordingEngine::callTexts(); }
    // Searches every call recorded since the last clearCalls(), so a test that starts several
    // files has to clear between them.
    static bool playedFrom(std::int64_t ms) {
        const Strings done = calls();
        return std::find(done.begin(), done.end(),
                         "OdtwarzajOdPozycji(" + std::to_string(ms) + ")") != done.end();
    }
    static bool playedFromTheStart() {
        const Strings done = calls();
        return std::find(done.begin(), done.end(), "Play()") != done.end();
    }

    Playlist playlist;
    // Declared after the playlist it is built on, so it is created later and destroyed first.
    Player player{playlist};
    std::map<std::string, std::int64_t> left;
    std::vector<std::int64_t> resumed;
};

TEST(ResumeRuleTable, LongFilesLeftBetweenTheirFirstAndLastMinute) {
    struct Case {
        std::int64_t positionMs, lengthSeconds;
        bool resumed;
    };
    // Both edges of the middle part are included: 60'000 ms is resumed and 59'999 is not. For 3600
    // seconds the last minute starts at 3'540'000 ms, which still counts, while one millisecond
    // more does not. The length must exceed 600 seconds, so 601 is the first that qualifies.
    const Case cases[] = {
        {120'000, 3600, true},   {59'999, 3600, false},    {60'000, 3600, true},
        {3'540'000, 3600, true}, {3'540'001, 3600, false}, {300'000, 600, false},
        {300'000, 601, true},    {0, 3600, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResumeRule::worthResuming(c.positionMs, c.lengthSeconds), c.resumed)
            << c.positionMs << " of " << c.lengthSeconds;
}

TEST_F(Resuming, EveryWayOfStartingALongFileGoesOnWhereItWasLeft) {
    left["/ksiazka.mp3"] = 754'000;
    // A double-click (and the command line, a second start and MPRIS OpenUri, which play the
    // entry they add the same way).
    player.playEntry(0);
    EXPECT_TRUE(playedFrom(754'000));
    EXPECT_FALSE(playedFromTheStart());
    EXPECT_EQ(resumed, std::vector<std::int64_t>{754'000});

    // Next (and the list going on by itself) from the entry before it.
    left["/ksiazka.mp3"] = 800'000;
    RecordingEngine::setPositionMs(0);
    player.playEntry(2);
    player.onPlaybackShown();
    // Entry 2 is the last one, so next() reaches the book at entry 0 only when the list repeats.
    player.setRepeat(true);
    RecordingEngine::clearCalls();
    player.next();
    EXPECT_TRUE(playedFrom(800'000)) << testing::PrintToString(calls());

    // It ended on its own: played to its end, from its start next time.
    RecordingEngine::setPositionMs(2 * hour * 1000 - 500);
    RecordingEngine::clearCalls();
    player.next();
    EXPECT_EQ(left["/ksiazka.mp3"], 0);
}

TEST_F(Resuming, ShortFilesAndTheOptionOffStartAtTheirBeginning) {
    // The remembered place is 120 seconds into a file of 200, which is too short to be resumed
    // whatever the memory says.
    left["/piosenka.mp3"] = 120'000;
    player.playEntry(1);
    EXPECT_TRUE(playedFromTheStart());
    EXPECT_TRUE(resumed.empty());

    left["/ksiazka.mp3"] = 754'000;
    // The book would qualify by its length and place, so only the option can make it start with
    // Play().
    player.setResumesLongFiles(false);
    RecordingEngine::clearCalls();
    player.playEntry(0);
    EXPECT_TRUE(playedFromTheStart());
    EXPECT_TRUE(resumed.empty());
}

TEST_F(Resuming, WhereTheUserLeavesALongFileIsKept) {
    player.playEntry(2);
    player.onPlaybackShown();
    RecordingEngine::setPositionMs(1'234'000);
    player.playEntry(1); // left for another entry
    EXPECT_EQ(left["/film.avi"], 1'234'000);

    player.playEntry(2);
    player.onPlaybackShown();
    RecordingEngine::setPositionMs(30'000); // in its first minute: nothing to resume
    player.stop();
    EXPECT_EQ(left["/film.avi"], 0);

    // Nothing stops or replaces the film this time: keepWhereLeft() alone must store its place,
    // replacing the 0 from the stop before.
    player.playEntry(2);
    RecordingEngine::setPositionMs(2'000'000);
    player.keepWhereLeft(); // the program ends
    EXPECT_EQ(left["/film.avi"], 2'000'000);
}

TEST_F(Resuming, EveryWayOfLeavingALongFileKeepsItsPlace) {
    // The engine forgets the position when it closes a medium (the recording one as well):
    // each way must read it before.
    struct Way {
        const char* name;
        std::function<void(Player&)> leave;
    };
    const Way ways[] = {
        {"Next", [](Player& p) { p.next(); }},
        {"Previous", [](Player& p) { p.previous(); }},
        {"another entry chosen", [](Player& p) { p.playEntry(1); }},
        {"a file opened", [](Player& p) { p.openFile("/inny.mp3"); }},
        {"its entry removed", [](Player& p) { p.removeEntries({0}); }},
        {"the list cleared", [](Player& p) { p.clearEntries(); }},
    };
    for (const Way& way : ways) {
        // Clearing the list may itself store the place of a file left playing by the previous way.
        // The map is therefore emptied only afterwards, so that a place found at the end was put
        // there by the way under test.
        player.clearEntries();
        fill();
        left.clear();
        player.playEntry(0);
        player.onPlaybackShown();
        // Three minutes and one second into a two-hour file, clear of both its first and its last
        // minute.
        RecordingEngine::setPositionMs(181'000);
        way.leave(player);
        EXPECT_EQ(left["/ksiazka.mp3"], 181'000) << way.name;
    }
}

TEST_F(Resuming, NextThenPreviousGoesOnWhereTheLongFileWasLeft) {
    player.playEntry(0);
    player.onPlaybackShown();
    RecordingEngine::setPositionMs(181'000);
    player.next();
    player.onPlaybackShown();
    // The song is only 1.6 seconds in, and previous() must go back to the book rather than start
    // the song again.
    RecordingEngine::setPositionMs(1'600);
    RecordingEngine::clearCalls();
    player.previous();
    EXPECT_TRUE(playedFrom(181'000)) << testing::PrintToString(calls());
    // Only the return to the book is reported; its first start, from the beginning, is not.
    EXPECT_EQ(resumed, (std::vector<std::int64_t>{181'000}));
}

TEST_F(Resuming, AResumableFileIsNotQueuedToFollowFromItsStart) {
    left["/ksiazka.mp3"] = 754'000;
    // Without repeat nothing would follow the last entry, and the check below would hold for the
    // wrong reason.
    player.setRepeat(true);
    player.playEntry(2);
    player.onPlaybackShown();
    const Strings announced = RecordingEngine::announced();
    ASSERT_FALSE(announced.empty());
    EXPECT_EQ(announced.back(), "(null)"); // after film.avi comes ksiazka.mp3, resumed instead
}

TEST_F(Resuming, ThePlaceIsKeptInTheStoreWithWhatWasRead) {
    TestFolder folder;
    folder.write("ksiazka.mp3", "a long book");
    const std::string book = folder.path("ksiazka.mp3");
    const std::string storePath = folder.path("pliki.sqlite");
    {
        // Every holder of this store ends with the block, so the store opened afterwards has to
        // find the place in the file on disk, not in memory.
        const auto store = std::make_shared<KnownFiles>(storePath);
        const auto read = KnownFiles::readingThrough(store, [](const std::string& path) {
            return Playlist::Length{path, LengthState::Known, 2 * hour};
        });
        // The book is read before its place is kept, because the place is stored together with
        // what was read of that version.
        read(book);
        KnownFiles::resumeMemory(store).keep(book, 754'000);
    }
    const auto store = std::make_shared<KnownFiles>(storePath);
    EXPECT_EQ(KnownFiles::resumeMemory(store).leftAt(book), 754'000);
    // The new text is 12 bytes long and the old one 11, so the versions differ in size as well as
    // in content.
    folder.write("ksiazka.mp3", "another book"); // another version: nothing to resume
    EXPECT_EQ(KnownFiles::resumeMemory(store).leftAt(book), 0);
}
