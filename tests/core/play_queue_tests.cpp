// The queue of entries to play next: its order, the list's changes it follows, and how Next,
// Previous, random and repeat go with it, down to what the engine is told follows.
#include "core/Navigation.h"
#include "core/PlayQueue.h"
#include "core/Player.h"
#include "core/PlayerState.h"
#include "core/Playlist.h"
#include "core/RandomPick.h"
#include "engine/fake/RecordingEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using Strings = std::vector<std::string>;
using Entries = std::vector<int>;
using Step = Navigation::Step;
using Direction = Navigation::Direction;

TEST(PlayQueue, KeepsTheOrderAskedEachEntryOnceAndFollowsTheList) {
    PlayQueue queue;
    int changes = 0;
    QObject::connect(&queue, &PlayQueue::changed, [&] { ++changes; });
    queue.add({4, 1, 4});
    queue.add({1, 7, -1});
    EXPECT_EQ(queue.entries(), (Entries{4, 1, 7}));
    EXPECT_EQ(queue.placeOf(4), 1);
    EXPECT_EQ(queue.placeOf(7), 3);
    EXPECT_EQ(queue.placeOf(2), 0);
    EXPECT_EQ(changes, 2);

    // Entry 1 removed, the rest moved up by one; 4 moved to the start.
    const Playlist::Moves moves = {1, -1, 2, 3, 0, 4, 5, 6};
    queue.follow(moves);
    EXPECT_EQ(queue.entries(), (Entries{0, 6}));
    EXPECT_EQ(queue.takeFirst(), 0);
    EXPECT_EQ(queue.first(), 6);
    queue.remove({6});
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(queue.takeFirst(), -1);
    const int before = changes;
    queue.remove({3});
    queue.follow(moves);
    EXPECT_EQ(changes, before); // nothing changed, nothing told
}

TEST(Navigation, AQueuedEntryComesFirstForNextInEveryModeButNotForPrevious) {
    const auto lastOne = [](int size) { return size - 1; };
    struct Case {
        PlayMode mode;
        Direction direction;
        int queued;
        Step step;
    };
    const Case cases[] = {
        {PlayMode::Plain, Direction::Next, 3, {Step::PlayQueued, 3, false}},
        {PlayMode::Repeat, Direction::Next, 0, {Step::PlayQueued, 0, false}},
        {PlayMode::Random, Direction::Next, 1, {Step::PlayQueued, 1, false}},
        {PlayMode::Plain, Direction::Previous, 3, {Step::PlayEntry, 1, true}},
        {PlayMode::Random, Direction::Previous, 3, {Step::PlayEntry, 4, false}},
        {PlayMode::Plain, Direction::Next, -1, {Step::PlayEntry, 3, true}},
        {PlayMode::Plain, Direction::Next, 9, {Step::PlayEntry, 3, true}}, // not in the list
    };
    for (const Case& c : cases)
        EXPECT_EQ(Navigation::decide(c.direction, c.mode, 5, 2, lastOne, c.queued), c.step)
            << static_cast<int>(c.mode) << " queued " << c.queued;
    EXPECT_EQ(Navigation::decide(Direction::Next, PlayMode::Plain, 0, 0, lastOne, 0), Step{});
}

class QueueOverEngine : public ::testing::Test {
protected:
    void SetUp() override {
        RecordingEngine::reset();
        RandomPick::seed(7);
        stan = StanNicNieOtwarto;
        indeks = 0;
        playlist.append(Strings{"/a.mp3", "/b.mp3", "/c.mp3", "/d.mp3", "/e.mp3"});
    }
    // b playing in the mode, e and a queued in that order.
    void playingBWithEAndAQueued(PlayMode mode) {
        player.setRepeat(mode == PlayMode::Repeat);
        player.setRandom(mode == PlayMode::Random);
        player.playEntry(1);
        player.onPlaybackShown();
        player.queueEntries({4, 0});
    }
    // What the engine last heard follows.
    static std::string announced() {
        const Strings told = RecordingEngine::announced();
        return told.empty() ? "(nothing told)" : told.back();
    }
    // Letters of the entries played by ending each medium in turn.
    std::string playedByEnding(int times) {
        std::string played;
        for (int i = 0; i < times; ++i) {
            player.onNotice(MCI_NOTIFY_SUCCESSFUL, NumerNosnika());
            played += playlist.at(player.playingEntry())[1];
        }
        return played;
    }

    Playlist playlist;
    Player player{playlist};
};

TEST_F(QueueOverEngine, QueuedEntriesPlayInOrderThenTheListGoesOnFromWhereItWas) {
    struct Case {
        PlayMode mode;
        std::string played; // by the ends of four media in a row
    };
    const Case cases[] = {
        {PlayMode::Plain, "eacd"},
        {PlayMode::Repeat, "eacd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        player.clearEntries();
        playlist.append(Strings{"/a.mp3", "/b.mp3", "/c.mp3", "/d.mp3", "/e.mp3"});
        playingBWithEAndAQueued(c.mode);
        EXPECT_EQ(playedByEnding(4), c.played);
        EXPECT_TRUE(player.queue().empty());
    }
}

TEST_F(QueueOverEngine, RandomModeAndRepeatOneWaitForTheQueueAsTheyShould) {
    // Random: the queue first, the random picks after it.
    playingBWithEAndAQueued(PlayMode::Random);
    EXPECT_EQ(playedByEnding(2), "ea");
    EXPECT_EQ(indeks, 1); // still b: queued entries do not move the list's place

    // Repeat one: the end of the entry plays it again; Next takes the queue.
    player.setRandom(false);
    player.setRepeatOne(true);
    player.playEntry(1);
    player.queueEntries({3});
    EXPECT_EQ(playedByEnding(2), "bb");
    player.next();
    EXPECT_EQ(player.playingEntry(), 3);
    EXPECT_TRUE(player.queue().empty());
}

TEST_F(QueueOverEngine, NextAndPreviousByHand) {
    playingBWithEAndAQueued(PlayMode::Plain);
    player.next();
    EXPECT_EQ(player.playingEntry(), 4);
    // Previous goes back from the list's place, leaving the queue as it is.
    player.previous();
    EXPECT_EQ(player.playingEntry(), 0);
    EXPECT_EQ(player.queue().entries(), (Entries{0}));
    // Played by hand, a queued entry leaves the queue.
    player.playEntry(0);
    EXPECT_TRUE(player.queue().empty());

    // Before anything played, Next starts the queue rather than the current entry.
    player.clearEntries();
    playlist.append(Strings{"/a.mp3", "/b.mp3", "/c.mp3"});
    player.queueEntries({2});
    player.next();
    EXPECT_EQ(player.playingEntry(), 2);
    EXPECT_EQ(stan, StanOdtwarzanie);
}

TEST_F(QueueOverEngine, TheEngineIsToldTheQueuedEntryFollows) {
    player.playEntry(1);
    player.onPlaybackShown();
    EXPECT_EQ(announced(), "/c.mp3");
    player.queueEntries({4});
    EXPECT_EQ(announced(), "/e.mp3");
    player.queueEntries({0});
    EXPECT_EQ(announced(), "/e.mp3");
    player.unqueueEntries({4});
    EXPECT_EQ(announced(), "/a.mp3");
    player.unqueueEntries({0});
    EXPECT_EQ(announced(), "/c.mp3");
    // Even in plain mode at the end of the list, where nothing else would follow.
    player.playEntry(4);
    player.onPlaybackShown();
    EXPECT_EQ(announced(), "(null)");
    player.queueEntries({2});
    EXPECT_EQ(announced(), "/c.mp3");
}

// As at a start that resumes the list: the queue comes back before the engine has the file, and
// the engine hears what follows once Play gives it the file.
TEST_F(QueueOverEngine, AQueueRestoredBeforePlayIsToldTheEngineOnceItHasTheFile) {
    player.resumeAt(1, 5000);
    player.queueEntries({3});
    const std::size_t toldBefore = RecordingEngine::announced().size();
    player.play();
    ASSERT_GT(RecordingEngine::announced().size(), toldBefore);
    EXPECT_EQ(announced(), "/d.mp3");
    const Strings calls = RecordingEngine::callTexts();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Laduj(/b.mp3)"), calls.end());
}

TEST_F(QueueOverEngine, FollowsTheListsChanges) {
    struct Case {
        const char* change;
        std::function<void(Player&)> make;
        Entries queue;
    };
    // Each case starts with a to e, b playing, e and a queued.
    const Case cases[] = {
        {"the entry before removed", [](Player& p) { p.removeEntries({2}); }, {3, 0}},
        {"a queued entry removed", [](Player& p) { p.removeEntries({4}); }, {0}},
        {"moved", [](Player& p) { p.moveEntries({4}, 0); }, {0, 1}},
        {"reordered",
         [](Player& p) {
             p.reorderEntries({4, 3, 2, 1, 0});
         },
         {0, 4}},
        {"cleared", [](Player& p) { p.clearEntries(); }, {}},
        {"appended to", [](Player& p) { p.playlist().append(std::string("/f.mp3")); }, {4, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        player.clearEntries();
        playlist.append(Strings{"/a.mp3", "/b.mp3", "/c.mp3", "/d.mp3", "/e.mp3"});
        playingBWithEAndAQueued(PlayMode::Plain);
        c.make(player);
        EXPECT_EQ(player.queue().entries(), c.queue);
    }
}

} // namespace
