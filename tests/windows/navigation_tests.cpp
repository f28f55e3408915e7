// Next and Previous through the playlist in each mode, and the list going on by itself.
#include "core/RandomPick.h"
#include "tests/support/EventLoop.h"
#include "tests/support/PlayerWindows.h"

#include <QTest>

#include <map>
#include <memory>
#include <set>

using Strings = std::vector<std::string>;

namespace {

// Clicks through short playlists and compares the calls the engine recorded, the globals indeks
// and stan, and the button caption with what the mode calls for. listOf() brings the player to a
// known state and empties the call log, then a click or a posted notice sets things going. Posted
// notices take effect once deliverPosted() runs the event queue, and answerPlays() makes a Play
// post the next notice, so a whole list can run in one delivery. Several tests call TearDown() and
// SetUp() themselves, to start a further case with fresh windows.
enum class Mode { Plain, Repeat, Random, RandomAndRepeat };

const char* name(Mode mode) {
    switch (mode) {
    case Mode::Plain:
        return "plain";
    case Mode::Repeat:
        return "repeat";
    case Mode::Random:
        return "random";
    case Mode::RandomAndRepeat:
        return "random+repeat";
    }
    // Reached only by a value outside the four enumerators, since each of those returns inside the
    // switch.
    return "";
}

class Navigation : public PlayerWindows {
protected:
    // A, B, C in the playlist; the given one current; the mode ticked.
    void listOf(const Strings& paths, int current, Mode mode) {
        drop(paths);
        if (!paths.empty())
            stan = 1; // a player that has opened something: Next moves on from the current one
        // Set after the drop, so the test's starting position stands whatever the drop did to it.
        indeks = current;
        Form1->CheckBox1->setChecked(mode == Mode::Repeat || mode == Mode::RandomAndRepeat);
        Form1->CheckBox2->setChecked(mode == Mode::Random || mode == Mode::RandomAndRepeat);
        // Last, so that the log holds only what the test's own click or notice causes.
        RecordingEngine::clearCalls();
    }
    // Gives -1 when nothing is selected; with several rows selected it gives the first one listed.
    int selectedRow() const {
        const auto rows = Form2->ListView1->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.front().row();
    }
    void next() { QTest::mouseClick(Form1->Button4, Qt::LeftButton); }
    void previous() { QTest::mouseClick(Form1->Button5, Qt::LeftButton); }
};

const Strings abc = {"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"};

// The order matters: the old media is closed before the new one is loaded, and calls()[1] is
// therefore the load in the tests that index the log.
Strings started(const std::string& path) {
    return {"Zamknij()", "Laduj(" + path + ")", "Play()"};
}

// The first entry loaded and current, not playing: the list can start again with one click.
Strings backToTheStart() {
    return {"Zamknij()", "Laduj(/m/a.mp3)"};
}

// One click and its outcome: mode, forward and from describe the state before it, the rest what
// must hold afterwards. A stan of 3 goes with the caption "Pauza" while playing, 1 with
// "Odtwarzaj" when loaded but not playing.
struct Step {
    Mode mode;
    bool forward;
    int from;
    Strings calls;
    int indeks;
    int stan;
    const char* caption;
};

TEST_F(Navigation, EachModeAtTheStartMiddleAndEndOfTheList) {
    // Two modes, two directions and three positions give twelve rows. The modes differ only at the
    // edges: from 2 forward, Plain loads entry 0 without Play while Repeat plays it; from 0
    // backward, Plain stays at entry 0, not playing, while Repeat wraps round to entry 2.
    const Step steps[] = {
        {Mode::Plain, true, 0, started("/m/b.mp3"), 1, 3, "Pauza"},
        {Mode::Plain, true, 1, started("/m/c.mp3"), 2, 3, "Pauza"},
        {Mode::Plain, true, 2, backToTheStart(), 0, 1, "Odtwarzaj"},
        {Mode::Plain, false, 0, backToTheStart(), 0, 1, "Odtwarzaj"},
        {Mode::Plain, false, 1, started("/m/a.mp3"), 0, 3, "Pauza"},
        {Mode::Plain, false, 2, started("/m/b.mp3"), 1, 3, "Pauza"},
        {Mode::Repeat, true, 0, started("/m/b.mp3"), 1, 3, "Pauza"},
        {Mode::Repeat, true, 1, started("/m/c.mp3"), 2, 3, "Pauza"},
        {Mode::Repeat, true, 2, started("/m/a.mp3"), 0, 3, "Pauza"},
        {Mode::Repeat, false, 0, started("/m/c.mp3"), 2, 3, "Pauza"},
        {Mode::Repeat, false, 1, started("/m/a.mp3"), 0, 3, "Pauza"},
        {Mode::Repeat, false, 2, started("/m/b.mp3"), 1, 3, "Pauza"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(name(step.mode)) + (step.forward ? " next" : " previous") +
                     " from " + std::to_string(step.from));
        // The framework has already run SetUp() once and will run TearDown() after the body, so
        // this order keeps the two paired.
        TearDown();
        SetUp();
        // The lengths are 100 times the position plus one, so the seek bar's maximum tells which
        // file is loaded: indeks 2 must show 300.
        RecordingEngine::setLength("/m/a.mp3", 100);
        RecordingEngine::setLength("/m/b.mp3", 200);
        RecordingEngine::setLength("/m/c.mp3", 300);
        listOf(abc, step.from, step.mode);
        // From 0 this picks row 2, from 2 row 0, so at both ends the selection differs from the
        // current entry; from 1 the two are the same row.
        const int picked = 2 - step.from; // the row the user picked, whatever plays
        Form2->ListView1->selectRow(picked);
        step.forward ? next() : previous();
        EXPECT_EQ(calls(), step.calls);
        EXPECT_EQ(indeks, step.indeks);
        EXPECT_EQ(stan, step.stan);
        EXPECT_EQ(caption(), step.caption);
        EXPECT_EQ(selectedRow(), picked) << "the selection stays with the user";
        // The seek bar shows what is loaded now, from its start.
        EXPECT_EQ(Form1->TrackBar1->maximum(), 100 * (step.indeks + 1));
        EXPECT_EQ(Form1->TrackBar1->value(), 0);
    }
}

// A random pick plays an entry without moving indeks, which stays at 1 whatever was drawn.
TEST_F(Navigation, RandomPlaysAnyEntryAndLeavesTheCurrentOneAndTheSelection) {
    for (Mode mode : {Mode::Random, Mode::RandomAndRepeat}) {
        for (bool forward : {true, false}) {
            SCOPED_TRACE(std::string(name(mode)) + (forward ? " next" : " previous"));
            TearDown();
            SetUp();
            listOf(abc, 1, mode);
            // The first seeding is for reading the draw in advance, the second rewinds the
            // generator so the click draws the same number. This holds only while the click's
            // first draw is also one position out of three.
            RandomPick::seed(7);
            const int chosen = RandomPick::position(3);
            RandomPick::seed(7);
            forward ? next() : previous();
            EXPECT_EQ(calls(), started(abc[chosen]));
            EXPECT_EQ(indeks, 1);
            EXPECT_EQ(selectedRow(), -1);
            EXPECT_EQ(stan, 3);
            EXPECT_EQ(caption(), "Pauza");
        }
    }
}

// With 3000 draws over three entries about 1000 fall to each. The fixed seed makes the counts the
// same on every run, so the margin of 100 cannot fail by chance now and then.
TEST_F(Navigation, RandomDrawsEveryEntryAboutAsOften) {
    listOf(abc, 0, Mode::Random);
    RandomPick::seed(2024);
    std::map<std::string, int> drawn;
    for (int i = 0; i < 3000; ++i) {
        // Without this, calls()[1] would go on naming the file of the first click.
        RecordingEngine::clearCalls();
        next();
        ++drawn[calls()[1]];
    }
    // Three keys mean that every entry came up at least once; the loop below then checks how
    // evenly.
    ASSERT_EQ(drawn.size(), 3u);
    for (const auto& [call, times] : drawn)
        EXPECT_NEAR(times, 1000, 100) << call;
}

TEST_F(Navigation, AnEmptyListIsNoErrorInAnyMode) {
    for (Mode mode : {Mode::Plain, Mode::Repeat, Mode::Random, Mode::RandomAndRepeat}) {
        SCOPED_TRACE(name(mode));
        // An empty list leaves stan alone, so it must still be 0 after the clicks and both
        // notices.
        listOf({}, 0, mode);
        next();
        previous();
        RecordingEngine::postNotice(MCI_NOTIFY_SUCCESSFUL);
        RecordingEngine::postNotice(MCI_NOTIFY_FAILURE);
        deliverPosted();
        EXPECT_TRUE(calls().empty());
        EXPECT_TRUE(dialogs.boxes.empty());
        EXPECT_EQ(stan, 0);
    }
}

// The same path stands at 0 and 2, so code comparing paths would take one end for the other.
// Repeat from 0 goes to 1, 2, 0 and 1, which loads b, a, a, b.
TEST_F(Navigation, FirstAndLastArePositionsNotTexts) {
    const Strings aba = {"/m/a.mp3", "/m/b.mp3", "/m/a.mp3"};
    listOf(aba, 0, Mode::Repeat);
    Strings loaded;
    for (int i = 0; i < 4; ++i) {
        next();
        loaded.push_back(calls()[1]);
        RecordingEngine::clearCalls();
    }
    EXPECT_EQ(loaded, (Strings{"Laduj(/m/b.mp3)", "Laduj(/m/a.mp3)", "Laduj(/m/a.mp3)",
                               "Laduj(/m/b.mp3)"}));

    TearDown();
    SetUp();
    // Taken for the first entry because of its path, position 2 would load a.mp3 without Play;
    // going by position, Previous plays b.mp3 at 1.
    listOf(aba, 2, Mode::Plain);
    previous();
    EXPECT_EQ(calls(), started("/m/b.mp3"));
    EXPECT_EQ(indeks, 1);
    EXPECT_EQ(stan, 3);
}

// Superseded and aborted notices must not move the list on; only the later success goes from entry
// 0 to 1.
TEST_F(Navigation, TheEndOfMediaNoticeGoesOnWhileOtherNoticesAreIgnored) {
    listOf(abc, 0, Mode::Plain);
    for (WPARAM ignored : {MCI_NOTIFY_SUPERSEDED, MCI_NOTIFY_ABORTED})
        RecordingEngine::postNotice(ignored);
    deliverPosted();
    EXPECT_TRUE(calls().empty());
    RecordingEngine::postNotice(MCI_NOTIFY_SUCCESSFUL);
    deliverPosted();
    EXPECT_EQ(calls(), started("/m/b.mp3"));
    EXPECT_EQ(indeks, 1);
}

// Answers each Play with a notice: failure for the broken files, success for the others, for a
// limited number of Plays.
void answerPlays(const std::set<std::string>& broken, int plays) {
    // Shared pointers, because the observer outlives this function and its copies must see the
    // same loaded path and the same count.
    auto loaded = std::make_shared<std::string>();
    auto left = std::make_shared<int>(plays);
    RecordingEngine::setObserver([=](const RecordingEngine::Call& call) {
        if (call.function == "Laduj")
            *loaded = call.argument;
        // Play carries no path here, so the last Laduj decides the answer. The count goes down
        // only on a Play, and once it is used up no notice follows; that is what ends a Repeat
        // run.
        if (call.function == "Play" && (*left)-- > 0)
            RecordingEngine::postNotice(broken.count(*loaded) ? MCI_NOTIFY_FAILURE
                                                              : MCI_NOTIFY_SUCCESSFUL);
    });
}

Strings loadedFiles() {
    Strings loaded;
    for (const auto& call : RecordingEngine::calls())
        if (call.function == "Laduj")
            loaded.push_back(call.argument);
    return loaded;
}

TEST_F(Navigation, PlaybackRunsThroughTheListByItself) {
    listOf(abc, 0, Mode::Plain);
    // The limit of 100 is never reached: Plain loads a.mp3 again after c.mp3 without Play, so no
    // further notice comes.
    answerPlays({}, 100);
    doubleClickRow(0);
    deliverPosted();
    EXPECT_EQ(loadedFiles(), (Strings{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3", "/m/a.mp3"}));
    EXPECT_EQ(stan, 1);
    EXPECT_EQ(caption(), "Odtwarzaj");
    EXPECT_EQ(indeks, 0);

    TearDown();
    SetUp();
    listOf(abc, 0, Mode::Repeat);
    // The double-click makes the first load and each of the seven notices one more, eight in all.
    // The eighth Play gets no answer, so stan stays 3.
    answerPlays({}, 7);
    doubleClickRow(0);
    deliverPosted();
    EXPECT_EQ(loadedFiles(), (Strings{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3", "/m/a.mp3", "/m/b.mp3",
                                      "/m/c.mp3", "/m/a.mp3", "/m/b.mp3"}));
    EXPECT_EQ(stan, 3);
}

// The failure notice for b.mp3 moves the list on just as a success would, and without a message.
TEST_F(Navigation, AFileThatCannotBePlayedIsPassedOver) {
    listOf(abc, 0, Mode::Plain);
    answerPlays({"/m/b.mp3"}, 100);
    doubleClickRow(0);
    deliverPosted();
    EXPECT_EQ(loadedFiles(), (Strings{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3", "/m/a.mp3"}));
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(stan, 1);
}

// A failure at the last entry ends a Plain list as a normal end does: the first entry is loaded
// and does not play.
TEST_F(Navigation, ABrokenLastEntryChosenByDoubleClickEndsTheListNotPlaying) {
    listOf(abc, 0, Mode::Plain);
    answerPlays({"/m/c.mp3"}, 100);
    doubleClickRow(2);
    deliverPosted();
    EXPECT_EQ(loadedFiles(), (Strings{"/m/c.mp3", "/m/a.mp3"}));
    EXPECT_EQ(stan, 1);
    EXPECT_EQ(caption(), "Odtwarzaj");
    EXPECT_EQ(indeks, 0);
}

// Repeat alone would go round for ever. Three failures in a row, as many as there are entries,
// stop it before a fourth load, with a single message.
TEST_F(Navigation, AListOfNothingButBrokenFilesStopsAfterOneRound) {
    listOf(abc, 0, Mode::Repeat);
    answerPlays({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}, 100);
    doubleClickRow(0);
    deliverPosted();
    EXPECT_EQ(loadedFiles(), abc);
    EXPECT_EQ(stan, 1);
    EXPECT_EQ(caption(), "Odtwarzaj");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].kind, Dialogs::BoxKind::Message);
    EXPECT_TRUE(dialogs.boxes[0].text.startsWith(QString::fromUtf8("Nie udało się odtworzyć")));
}

TEST_F(Navigation, FailuresInARowAreCountedUpToTenAndOnePlayableEntryResetsThem) {
    Strings many;
    for (int i = 0; i < 15; ++i)
        many.push_back("/m/" + std::to_string(i) + ".mp3");
    listOf(many, 0, Mode::Random);
    // All fifteen are broken, so the cap of ten failures stops the run before the list's length
    // does. Loads are counted, not different files, as a random draw may repeat.
    answerPlays(std::set<std::string>(many.begin(), many.end()), 100);
    doubleClickRow(0);
    deliverPosted();
    EXPECT_EQ(loadedFiles().size(), 10u);
    EXPECT_EQ(dialogs.boxes.size(), 1u);

    TearDown();
    SetUp();
    const Strings mixed = {"/m/zly1.mp3", "/m/dobry.mp3", "/m/zly2.mp3"};
    listOf(mixed, 0, Mode::Repeat);
    // Twelve answers cover four rounds with two failures each. The longest row is zly2 followed by
    // zly1 across the wrap, two, which is below the limit of three for this list.
    answerPlays({"/m/zly1.mp3", "/m/zly2.mp3"}, 12);
    doubleClickRow(0);
    deliverPosted();
    EXPECT_EQ(loadedFiles().size(), 13u); // eight failures in all, never three in a row
    EXPECT_TRUE(dialogs.boxes.empty());
}

} // namespace
