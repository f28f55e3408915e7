// Navigation as a pure decision, and playback control over the recording engine, without any
// window or application object.
#include "core/Navigation.h"
#include "core/Player.h"
#include "core/PlayerState.h"
#include "core/Playlist.h"
#include "engine/fake/RecordingEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using Strings = std::vector<std::string>;
using Direction = Navigation::Direction;
using Step = Navigation::Step;

// The last value of a step says whether the current entry moves with it. An empty list gives the
// empty step in each of the three modes. A current entry of -1 counts as the last one for Next, so
// with repeat on it wraps round to 0.
TEST(Navigation, DecidesFromModeSizeCurrentAndDirection) {
    struct Case {
        PlayMode mode;
        int size;
        int current;
        Direction direction;
        Step step;
    };
    const auto next = Direction::Next;
    const auto previous = Direction::Previous;
    const Case cases[] = {
        {PlayMode::Plain, 0, 0, next, {}},
        {PlayMode::Repeat, 0, 0, previous, {}},
        {PlayMode::Random, 0, 0, next, {}},
        {PlayMode::Plain, 3, 0, next, {Step::PlayEntry, 1, true}},
        {PlayMode::Plain, 3, 2, next, {Step::BackToTheStart, 0, true}},
        {PlayMode::Plain, 3, 0, previous, {Step::BackToTheStart, 0, true}},
        {PlayMode::Plain, 3, 2, previous, {Step::PlayEntry, 1, true}},
        {PlayMode::Repeat, 3, 2, next, {Step::PlayEntry, 0, true}},
        {PlayMode::Repeat, 3, 0, previous, {Step::PlayEntry, 2, true}},
        {PlayMode::Repeat, 1, 0, next, {Step::PlayEntry, 0, true}},
        // A current entry outside the list: the last one for Next, the first for Previous.
        {PlayMode::Plain, 3, 7, next, {Step::BackToTheStart, 0, true}},
        {PlayMode::Repeat, 3, 7, previous, {Step::PlayEntry, 2, true}},
        {PlayMode::Repeat, 3, -1, next, {Step::PlayEntry, 0, true}},
        // Random picks, and leaves the current entry alone.
        {PlayMode::Random, 3, 0, next, {Step::PlayEntry, 2, false}},
        {PlayMode::Random, 3, 2, previous, {Step::PlayEntry, 2, false}},
    };
    // Stands in for the random pick so that its result is known: a list of 3 always gives entry 2,
    // even when 2 is the current one.
    const auto lastOne = [](int size) { return size - 1; };
    for (const Case& c : cases) {
        EXPECT_EQ(Navigation::decide(c.direction, c.mode, c.size, c.current, lastOne), c.step)
            << "mode " << static_cast<int>(c.mode) << " size " << c.size << " current " << c.current
            << (c.direction == next ? " next" : " previous");
    }
}

// Runs the player over an engine that only writes down what it is asked. The calls are compared as
// whole lists, so an extra call or another order fails a test just as a missing one does.
class PlayerOverEngine : public ::testing::Test {
protected:
    void SetUp() override {
        RecordingEngine::reset();
        stan = StanNicNieOtwarto;
        indeks = 0;
        playlist.append(Strings{"/a.mp3", "/b.mp3", "/c.mp3"});
        // The engine could answer with these lengths if it were asked, so a 0 shown for /b.mp3
        // means that the player did not take the length from it.
        RecordingEngine::setLength("/a.mp3", 10);
        RecordingEngine::setLength("/b.mp3", 20);
        RecordingEngine::setLength("/c.mp3", 30);
    }
    // A player that opened something, at the entry, in the mode.
    void at(int entry, PlayMode mode) {
        // The state is set by hand, without opening anything. The calls are cleared last, so
        // whatever the mode setters ask of the engine is not counted. Repeating one entry is not
        // reset here; a test that turns it on has to turn it off before its next case.
        stan = StanZaladowany;
        indeks = entry;
        player.setRepeat(mode == PlayMode::Repeat);
        player.setRandom(mode == PlayMode::Random);
        RecordingEngine::clearCalls();
    }
    // a, b, c anew, b playing in the mode.
    void playingB(PlayMode mode) {
        // Clears what the engine was told in the case before as well, so that the last
        // announcement read later belongs to this case.
        RecordingEngine::reset();
        playlist.clear();
        playlist.append(Strings{"/a.mp3", "/b.mp3", "/c.mp3"});
        at(1, mode);
        player.playEntry(1);
        player.onPlaybackShown();
    }
    static Strings calls() { return RecordingEngine::callTexts(); }

    Playlist playlist;
    Player player{playlist};
};

// Starting an entry closes the medium before, loads the new file and plays it, in this order.
// Zamknij() is expected even when nothing was open.
Strings started(const std::string& path) {
    return {"Zamknij()", "Laduj(" + path + ")", "Play()"};
}

TEST_F(PlayerOverEngine, NextAndPreviousCallTheEngineAndMoveTheCurrentEntry) {
    struct Case {
        PlayMode mode;
        int from;
        Direction direction;
        Strings calls;
        int indeks;
        int stan;
    };
    // Running off either end in plain mode loads the first entry without Play(). In the cases
    // below stan is then 1, and 3 where playing starts.
    const Strings backToTheStart = {"Zamknij()", "Laduj(/a.mp3)"};
    const Case cases[] = {
        {PlayMode::Plain, 0, Direction::Next, started("/b.mp3"), 1, 3},
        {PlayMode::Plain, 2, Direction::Next, backToTheStart, 0, 1},
        {PlayMode::Plain, 0, Direction::Previous, backToTheStart, 0, 1},
        {PlayMode::Plain, 2, Direction::Previous, started("/b.mp3"), 1, 3},
        {PlayMode::Repeat, 2, Direction::Next, started("/a.mp3"), 0, 3},
        {PlayMode::Repeat, 0, Direction::Previous, started("/c.mp3"), 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " from " + std::to_string(c.from));
        at(c.from, c.mode);
        c.direction == Direction::Next ? player.next() : player.previous();
        EXPECT_EQ(calls(), c.calls);
        EXPECT_EQ(indeks, c.indeks);
        EXPECT_EQ(stan, c.stan);
        // playingEntry() follows the loaded entry even when it is not playing: after Next from
        // entry 2 in plain mode it is 0.
        EXPECT_EQ(player.playingEntry(), c.indeks);
    }
}

TEST_F(PlayerOverEngine, TheSeekBarShowsTheLengthTheListReadsNeverOneReadHere) {
    // Reading a length here would hold the window for as long as the file takes to read.
    std::vector<int> shown;
    QObject::connect(&player, &Player::mediumShown,
                     [&shown](int length) { shown.push_back(length); });
    at(0, PlayMode::Plain);
    player.playEntry(1);
    EXPECT_EQ(calls(), started("/b.mp3"));
    // 0 stands for a length not known yet. It is shown at once, and the real one follows when the
    // list has read it.
    EXPECT_EQ(shown, (std::vector<int>{0}));
    // Another file's length comes in first: nothing changes.
    playlist.setLengths({{"/a.mp3", LengthState::Known, 10}});
    EXPECT_EQ(shown, (std::vector<int>{0}));
    // The length of the medium now playing has come in, so it is shown a second time, as 20,
    // without the file being started again.
    playlist.setLengths({{"/b.mp3", LengthState::Known, 20}});
    EXPECT_EQ(shown, (std::vector<int>{0, 20}));
    // Next goes to c, whose length the list does not have yet, which adds the 0. Entry 0 got its
    // length 10 earlier, so it adds 10 with no 0 before it.
    player.next();
    player.playEntry(0); // known: shown at once
    EXPECT_EQ(shown, (std::vector<int>{0, 20, 0, 10}));
    // A length that comes in after the user moved on is not shown for what plays now.
    playlist.setLengths({{"/c.mp3", LengthState::Known, 30}});
    EXPECT_EQ(shown, (std::vector<int>{0, 20, 0, 10}));
    const Strings made = calls();
    // rfind with position 0 matches only at the start of the text, so this counts the calls whose
    // name begins with Dlugosc, whatever their argument.
    EXPECT_EQ(std::count_if(made.begin(), made.end(),
                            [](const std::string& call) { return call.rfind("Dlugosc", 0) == 0; }),
              0);
}

TEST_F(PlayerOverEngine, ANoticeForAMediumThatWasLeftIsDropped) {
    at(0, PlayMode::Plain);
    player.playEntry(0);
    // Kept before Next is pressed, because loading B gives the engine another medium number. A
    // notice is matched to what plays by this number.
    const long mediumOfA = RecordingEngine::medium();
    // The end of A was on its way when the user pressed Next: B plays.
    player.next();
    ASSERT_EQ(indeks, 1);
    RecordingEngine::clearCalls();
    // If the number were not compared, the end of A would be taken for the end of B, and the
    // player would go on to C without playing B.
    player.onNotice(MCI_NOTIFY_SUCCESSFUL, mediumOfA);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(indeks, 1);
    // B's own end moves on to C.
    player.onNotice(MCI_NOTIFY_SUCCESSFUL, RecordingEngine::medium());
    EXPECT_EQ(calls(), started("/c.mp3"));
    EXPECT_EQ(indeks, 2);
}

// The last entry is used because each mode would do something else at its end: plain goes back to
// the start, repeat wraps to a, and random picks. Repeating one entry has to win over all three.
TEST_F(PlayerOverEngine, RepeatingOneEntryPlaysItAgainAtItsEndInEveryMode) {
    for (const PlayMode mode : {PlayMode::Plain, PlayMode::Repeat, PlayMode::Random}) {
        SCOPED_TRACE(static_cast<int>(mode));
        at(2, mode);
        player.setRepeatOne(true);
        player.playEntry(2);
        player.onPlaybackShown();
        // It follows itself: the engine is told so, to keep it going without a gap.
        EXPECT_EQ(RecordingEngine::announced().back(), "/c.mp3");
        RecordingEngine::clearCalls();
        player.onNotice(MCI_NOTIFY_SUCCESSFUL, RecordingEngine::medium());
        EXPECT_EQ(calls(), started("/c.mp3"));
        EXPECT_EQ(player.playingEntry(), 2);
        // at() does not touch this setting, so it is turned off here for the next mode.
        player.setRepeatOne(false);
    }
}

// With repeat on, the list would otherwise go round for ever when no file can be played. Three
// entries allow three failures: a, b and c fail once each, and the third ends the round with one
// message.
TEST_F(PlayerOverEngine, FailuresInARowStopTheListAfterOneRoundWithOneMessage) {
    at(0, PlayMode::Repeat);
    int messages = 0;
    QObject::connect(&player, &Player::gaveUpOnList, [&] { ++messages; });
    player.playEntry(0);
    // The medium number is read again for each notice, since a failure moves on to another file
    // and a notice with the old number would be dropped.
    for (int i = 0; i < 3; ++i)
        player.onNotice(MCI_NOTIFY_FAILURE, RecordingEngine::medium());
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(stan, StanZaladowany);
}

TEST_F(PlayerOverEngine, PlayOnAFreshListStartsTheCurrentEntry) {
    // Filled by a drop, nothing opened: Play and Next both start the first entry.
    for (const bool byNext : {false, true}) {
        // The same player serves both passes, so the globals are put back by hand to look as if
        // nothing had been opened yet.
        stan = StanNicNieOtwarto;
        indeks = 0;
        RecordingEngine::clearCalls();
        // Next must not skip an entry here: with nothing opened it starts entry 0 itself, not
        // entry 1.
        byNext ? player.next() : player.playPause();
        EXPECT_EQ(calls(), started("/a.mp3")) << byNext;
        EXPECT_EQ(stan, StanOdtwarzanie);
        EXPECT_EQ(indeks, 0);
    }
}

TEST_F(PlayerOverEngine, SeeksToHugePositionsStayWithinTheEnginesMilliseconds) {
    at(0, PlayMode::Plain);
    // 429496729 seconds are 429496729000 ms, far above the 2147483647 that a 32-bit int holds. The
    // position is held at 2147483 whole seconds, which gives 2147483000 ms; a negative one becomes
    // 0.
    player.seek(429496729); // an AVI header's length, as the seek bar's End gives it
    player.seek(-5);
    EXPECT_EQ(calls(), (Strings{"UstawPozycje(2147483000)", "UstawPozycje(0)"}));
}

TEST_F(PlayerOverEngine, ClosingTheVideoWindowShowsThePlayerStopped) {
    at(0, PlayMode::Plain);
    player.playEntry(1);
    player.onPlaybackShown();
    ASSERT_EQ(stan, StanOdtwarzanie);
    // The notice carries the number of the medium now playing, so it is not dropped as one for a
    // medium already left.
    player.onNotice(MCI_NOTIFY_ABORTED, RecordingEngine::medium());
    EXPECT_EQ(stan, StanZaladowany);
    RecordingEngine::clearCalls();
    player.playPause();
    // The file is still loaded after the abort, so playing again needs neither Zamknij() nor
    // Laduj().
    EXPECT_EQ(calls(), Strings{"Play()"});
}

TEST_F(PlayerOverEngine, PlayingWithNoSoundServerIsToldOnceARun) {
    int told = 0;
    QObject::connect(&player, &Player::playsUnheard, [&] { ++told; });
    // First a start that can be heard, to show that the signal is not sent for every start.
    player.playEntry(0);
    player.onPlaybackShown();
    EXPECT_EQ(told, 0);
    player.stop();

    RecordingEngine::setUnheard(true);
    player.playEntry(1);
    player.onPlaybackShown();
    EXPECT_TRUE(player.isAudible()); // it plays, as far as the controls go
    EXPECT_EQ(told, 1);
    // Two more starts, each of another entry and after a stop, still unheard: the count stays at
    // 1, so neither a stop nor a new file brings the message back.
    for (const int entry : {2, 0}) {
        player.stop();
        player.playEntry(entry);
        player.onPlaybackShown();
    }
    EXPECT_EQ(told, 1);
}

} // namespace

namespace {

// What the engine was last told follows the playing medium.
std::string queued() {
    // Tells two cases apart: "(null)" means the engine was told that nothing follows, "(nothing
    // told)" that it was told nothing at all. The check also keeps back() from being called on an
    // empty list.
    const std::vector<std::string> told = RecordingEngine::announced();
    return told.empty() ? "(nothing told)" : told.back();
}

// What follows has to be worked out again after each event, not only when a file starts. After
// Previous a plays, so b follows. Moving entry 0 to place 2 turns a, b, c into b, a, c, so a
// follows the playing b.
TEST_F(PlayerOverEngine, WhatIsQueuedIsAlwaysWhatNextWouldPlay) {
    struct Case {
        const char* event;
        std::function<void(Player&, Playlist&)> change;
        std::string queued;
    };
    // Each case starts with a, b, c; b playing in plain mode, c queued.
    const Case cases[] = {
        {"next", [](Player& p, Playlist&) { p.next(); }, "(null)"},
        {"previous", [](Player& p, Playlist&) { p.previous(); }, "/b.mp3"},
        {"double-click", [](Player& p, Playlist&) { p.playEntry(2); }, "(null)"},
        {"repeat ticked at the end",
         [](Player& p, Playlist&) {
             // Next brings c, the last entry, after which nothing follows in plain mode. Ticking
             // repeat then has to tell the engine about a, though no new file is started.
             p.next();
             p.setRepeat(true);
         },
         "/a.mp3"},
        {"a drop", [](Player&, Playlist& l) { l.append(std::string("/d.mp3")); }, "/c.mp3"},
        {"the next entry removed", [](Player& p, Playlist&) { p.removeEntries({2}); }, "(null)"},
        {"an entry moved before the next", [](Player& p, Playlist&) { p.moveEntries({0}, 2); },
         "/a.mp3"},
        {"the next entry unreadable",
         [](Player&, Playlist& l) {
             // c stays in the list but cannot be played, and there is no entry after it, so
             // nothing follows b.
             l.setLengths({{"/c.mp3", LengthState::Unreadable, 0}});
         },
         "(null)"},
        {"paused", [](Player& p, Playlist&) { p.pause(); }, "/c.mp3"},
        {"stopped", [](Player& p, Playlist&) { p.stop(); }, "(null)"},
        {"the playing entry's end",
         [](Player& p, Playlist&) { p.onNotice(MCI_NOTIFY_SUCCESSFUL, NumerNosnika()); }, "(null)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        playingB(PlayMode::Plain);
        // Checks the starting point first, since some cases expect c again and others expect a
        // change from it.
        ASSERT_EQ(queued(), "/c.mp3");
        c.change(player, playlist);
        EXPECT_EQ(queued(), c.queued);
    }
}

// Removing entries before Play shows where the list goes on. With b gone, c has moved into its
// place and is loaded first; Next then wraps round to a.
TEST_F(PlayerOverEngine, WhatPlaysLeavingTheListIsClosedAndPlayStartsTheListAsItIsNow) {
    struct Case {
        const char* event;
        std::function<void(Player&, Playlist&)> change;
        Strings playedNext; // what Play, then Next, load
    };
    // Each case starts with a, b, c; b playing.
    const Case cases[] = {
        {"b removed", [](Player& p, Playlist&) { p.removeEntries({1}); }, {"/c.mp3", "/a.mp3"}},
        {"b and c removed",
         [](Player& p, Playlist&) {
             // Only a is left and b's old place 1 is past the end, so Play loads a, and Next wraps
             // round to a again.
             p.removeEntries({1, 2});
         },
         {"/a.mp3", "/a.mp3"}},
        {"all removed, a new list dropped",
         [](Player& p, Playlist& l) {
             p.removeEntries({0, 1, 2});
             l.append(Strings{"/x.mp3", "/y.mp3"});
         },
         {"/x.mp3", "/y.mp3"}},
        {"cleared, a new list dropped",
         [](Player& p, Playlist& l) {
             p.clearEntries();
             l.append(Strings{"/x.mp3", "/y.mp3"});
         },
         {"/x.mp3", "/y.mp3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // Repeat matters here: in plain mode Next after the last entry would only load the first
        // one, and stan would not end as StanOdtwarzanie.
        playingB(PlayMode::Repeat);
        RecordingEngine::clearCalls();
        c.change(player, playlist);
        // The change itself closes the medium, exactly once, and starts nothing in its place;
        // loading waits for play() below.
        EXPECT_EQ(calls(), Strings{"Zamknij()"});
        EXPECT_EQ(stan, StanNicNieOtwarto);
        EXPECT_EQ(player.playingEntry(), -1);
        EXPECT_EQ(queued(), "(null)");
        player.play();
        player.next();
        Strings loaded;
        for (const auto& call : RecordingEngine::calls())
            if (call.function == "Laduj")
                loaded.push_back(call.argument);
        EXPECT_EQ(loaded, c.playedNext);
        EXPECT_EQ(stan, StanOdtwarzanie);
    }
}

// The random pick has to be made ahead and kept. If it were drawn again at the end of the medium,
// the engine would have been told of one file and given another. Over twenty rounds two separate
// draws would hardly agree each time by chance.
TEST_F(PlayerOverEngine, RandomModeQueuesTheEntryItThenPlays) {
    at(0, PlayMode::Random);
    player.playEntry(0);
    player.onPlaybackShown();
    RecordingEngine::clearCalls();
    for (int i = 0; i < 20; ++i) {
        // Read before the notice, because going on to the next file makes the engine hear of the
        // one after it.
        const std::string ahead = queued();
        ASSERT_NE(ahead, "(null)");
        player.onNotice(MCI_NOTIFY_SUCCESSFUL, NumerNosnika());
        // Place 1 is the load: the calls for a start are Zamknij(), Laduj() and Play(). The calls
        // are cleared after each round to keep it there.
        EXPECT_EQ(RecordingEngine::callTexts()[1], "Laduj(" + ahead + ")");
        RecordingEngine::clearCalls();
    }
}

} // namespace
