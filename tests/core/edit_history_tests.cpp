// Changing the list with undo and redo: each kind of change taken back and made again to the
// very same list, what was known of the files kept through it, the current and the playing entry
// where they belong; sorting by a column, stable and by the Polish alphabet; and the tidying of
// missing files and duplicates.
#include "core/EditHistory.h"
#include "core/EntryOrder.h"
#include "core/Player.h"
#include "core/PlayerState.h"
#include "core/Playlist.h"
#include "engine/fake/RecordingEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Strings = std::vector<std::string>;
using Key = EntryOrder::Key;

FileTags tags(std::string title, std::string artist = {}, std::string track = {},
              std::string year = {}) {
    FileTags made;
    made.title = std::move(title);
    made.artist = std::move(artist);
    made.track = std::move(track);
    made.year = std::move(year);
    return made;
}

class Edits : public ::testing::Test {
protected:
    void SetUp() override {
        RecordingEngine::reset();
        stan = StanNicNieOtwarto;
        indeks = 0;
    }
    // The entries, each file's length read (missing for a length below 0) and tags given.
    void list(const Strings& paths, const std::vector<FileTags>& tagsOf = {},
              const std::vector<int>& lengths = {}) {
        playlist.append(paths);
        std::vector<Playlist::Length> read;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const int seconds = i < lengths.size() ? lengths[i] : static_cast<int>(i + 1) * 10;
            read.push_back(
                {paths[i], seconds < 0 ? LengthState::Missing : LengthState::Known,
                 std::max(seconds, 0),
                 i < tagsOf.size() ? std::make_shared<const FileTags>(tagsOf[i]) : nullptr});
        }
        playlist.setLengths(read);
        playlist.takeLengthRequests();
        history.forget();
    }
    // The list as paths with the user's titles: what must come back the same.
    Strings shown() const {
        Strings rows;
        for (int i = 0; i < playlist.size(); ++i) {
            const Playlist::File& file = playlist.file(i);
            rows.push_back(playlist.at(i) + (file.title.empty() ? "" : " \"" + file.title + "\""));
        }
        return rows;
    }
    void playing(int entry) {
        player.playEntry(entry);
        player.onPlaybackShown();
    }

    Playlist playlist;
    Player player{playlist};
    EditHistory history{player};
};

TEST_F(Edits, EachChangeIsUndoneAndRedoneToTheSameList) {
    struct Case {
        const char* change;
        std::function<void(EditHistory&, Playlist&)> make;
        Strings after;
    };
    const Case cases[] = {
        {"removal",
         [](EditHistory& h, Playlist&) {
             h.remove({1, 3});
         },
         {"/a.mp3", "/c.mp3", "/a.mp3"}},
        {"clear", [](EditHistory& h, Playlist&) { h.clear(); }, {}},
        {"move",
         [](EditHistory& h, Playlist&) {
             h.move({0, 4}, 3);
         },
         {"/b.mp3 \"Beta\"", "/c.mp3", "/a.mp3", "/a.mp3", "/d.mp3"}},
        {"sort",
         [](EditHistory& h, Playlist& l) { h.reorder(EntryOrder::sorted(l, Key::Name, true)); },
         {"/d.mp3", "/c.mp3", "/b.mp3 \"Beta\"", "/a.mp3", "/a.mp3"}},
        {"duplicates",
         [](EditHistory& h, Playlist&) { h.removeDuplicates(); },
         {"/a.mp3", "/b.mp3 \"Beta\"", "/c.mp3", "/d.mp3"}},
        {"missing",
         [](EditHistory& h, Playlist&) { h.removeMissing(); },
         {"/a.mp3", "/b.mp3 \"Beta\"", "/a.mp3"}},
        {"added",
         [](EditHistory&, Playlist& l) {
             l.append(Strings{"/e.mp3", "/a.mp3"});
         },
         {"/a.mp3", "/b.mp3 \"Beta\"", "/c.mp3", "/d.mp3", "/a.mp3", "/e.mp3", "/a.mp3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        player.clearEntries();
        list({"/a.mp3", "/b.mp3", "/c.mp3", "/d.mp3", "/a.mp3"}, {}, {10, 20, -1, -1, 10});
        playlist.setTitle(1, "Beta");
        const Strings before = shown();
        const std::int64_t totalBefore = playlist.total();
        c.make(history, playlist);
        ASSERT_EQ(shown(), c.after);
        const std::int64_t totalAfter = playlist.total();
        ASSERT_TRUE(history.canUndo());
        history.undo();
        EXPECT_EQ(shown(), before);
        EXPECT_EQ(playlist.total(), totalBefore);
        EXPECT_TRUE(history.canRedo());
        history.redo();
        EXPECT_EQ(shown(), c.after);
        EXPECT_EQ(playlist.total(), totalAfter);
        history.undo();
        EXPECT_EQ(shown(), before);
        // Nothing was read again: what was known of each file came back with it.
        EXPECT_EQ(playlist.reading(), 0);
        EXPECT_TRUE(playlist.takeLengthRequests().empty() || std::string(c.change) == "added");
    }
}

TEST_F(Edits, AClearOfALongListIsOneStepAndBringsEverythingBack) {
    Strings paths;
    for (int i = 0; i < 100000; ++i)
        paths.push_back("/m/" + std::to_string(i % 10000) + ".mp3");
    list(paths);
    playlist.setTitle(7, "Siódemka");
    const std::int64_t total = playlist.total();
    const Strings before = shown();
    history.clear();
    EXPECT_TRUE(playlist.empty());
    history.undo();
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(playlist.total(), total);
    EXPECT_EQ(playlist.reading(), 0);
    EXPECT_TRUE(playlist.takeLengthRequests().empty());
}

TEST_F(Edits, KeepsAHundredStepsAndANewChangeDropsWhatWasUndone) {
    Strings paths;
    for (int i = 0; i < 120; ++i)
        paths.push_back("/m/" + std::to_string(i) + ".mp3");
    list(paths);
    for (int i = 0; i < 110; ++i)
        history.remove({0});
    EXPECT_EQ(playlist.size(), 10);
    int undone = 0;
    while (history.canUndo()) {
        history.undo();
        ++undone;
    }
    EXPECT_EQ(undone, static_cast<int>(EditHistory::mostSteps));
    EXPECT_GE(EditHistory::mostSteps, 50u);
    EXPECT_EQ(playlist.at(0), "/m/10.mp3");
    history.redo();
    EXPECT_EQ(playlist.at(0), "/m/11.mp3");
    history.remove({5});
    EXPECT_FALSE(history.canRedo());
}

// Large drops cleared again and again: the steps to undo and to redo together hold no more than
// their bound, however few steps that is, and the newest change can still be undone.
TEST_F(Edits, WhatTheStepsHoldTogetherIsBoundedNotOnlyTheirCount) {
    Strings paths;
    for (int i = 0; i < 100000; ++i)
        paths.push_back("/m/" + std::to_string(i) + ".mp3");
    for (int cycle = 0; cycle < 12; ++cycle) {
        playlist.append(paths); // an addition is a step of its own
        history.clear();
        EXPECT_LE(history.entriesHeld(), EditHistory::mostEntriesHeld) << cycle;
    }
    for (int undone = 0; undone < 6 && history.canUndo(); ++undone) {
        history.undo();
        EXPECT_LE(history.entriesHeld(), EditHistory::mostEntriesHeld) << undone;
    }
    EXPECT_TRUE(history.canRedo());
    history.redo();
    EXPECT_LE(history.entriesHeld(), EditHistory::mostEntriesHeld);
    EXPECT_LE(EditHistory::mostEntriesHeld, 1'000'000u);
}

TEST_F(Edits, TheCurrentAndThePlayingEntryKeepTheirPlaceThroughUndoAndRedo) {
    list({"/a.mp3", "/b.mp3", "/c.mp3", "/d.mp3"});
    playing(2); // c
    const auto playingPath = [&] { return playlist.at(player.playingEntry()); };
    history.reorder(EntryOrder::sorted(playlist, Key::Name, true));
    EXPECT_EQ(playingPath(), "/c.mp3");
    EXPECT_EQ(playlist.at(indeks), "/c.mp3");
    history.remove({0}); // d
    history.undo();
    history.undo();
    EXPECT_EQ(playingPath(), "/c.mp3");
    EXPECT_EQ(indeks, 2);
    history.redo();
    EXPECT_EQ(player.playingEntry(), 1);
    EXPECT_EQ(stan, StanOdtwarzanie);
    // Next goes on in the list's new order.
    player.next();
    EXPECT_EQ(playingPath(), "/b.mp3");
}

TEST_F(Edits, AChangeMadeElsewhereEndsTheHistory) {
    list({"/a.mp3", "/b.mp3", "/c.mp3"});
    history.remove({0});
    ASSERT_TRUE(history.canUndo());
    player.removeEntries({0}); // not through the history: its positions would lead astray
    EXPECT_FALSE(history.canUndo());
    history.undo();
    EXPECT_EQ(playlist.paths(), Strings{"/c.mp3"});
}

TEST_F(Edits, SortingIsStableByThePolishAlphabetAndNumbersAsNumbers) {
    // Titles, artists, track numbers, years; f has no tags; lengths 10, 20... with e missing.
    list({"/a.mp3", "/b.mp3", "/c.mp3", "/d.mp3", "/e.mp3", "/f.mp3", "/g.mp3"},
         {tags("Lublin", "Żuk", "10", "1999"), tags("Łódź", "Zenek", "9", "2001-05-03"),
          tags("Lampa", "Źrebak", "2/12", "1999"), tags("Ćma", "Zenek", "", "1987"),
          tags("Cyrk", "Ala", "1", "ok. 2000"), FileTags{}, tags("utwór 10", "ala", "3", "1999")},
         {40, 30, 30, 10, -1, 20, 5});
    struct Case {
        Key key;
        bool descending;
        std::string order;
    };
    const Case cases[] = {
        // ł after l, ć after c; equal texts in the order they were; no title last.
        {Key::Title, false, "edcabgf"},
        {Key::Title, true, "gbacdef"},
        {Key::Artist, false, "egbdcaf"}, // z, ź, ż; Ala and ala alike
        {Key::Artist, true, "acbdegf"},
        {Key::Track, false, "ecgbadf"},  // 1, 2/12, 3, 9, 10; none last
        {Key::Year, false, "dacgbef"},   // 1987, 1999 ×3, 2001; "ok. 2000" has no number
        {Key::Length, false, "gdfbcae"}, // e's length is not known
        {Key::Length, true, "abcfdge"},
        {Key::Name, false, "abcdefg"},
        {Key::Path, true, "gfedcba"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.key)) + (c.descending ? " down" : " up"));
        std::vector<int> order = EntryOrder::sorted(playlist, c.key, c.descending);
        std::string letters;
        for (const int entry : order)
            letters += playlist.at(entry)[1];
        EXPECT_EQ(letters, c.order);
    }
    // Numbers inside names go by their value.
    player.clearEntries();
    list({"/m/utwór 10.mp3", "/m/utwór 9.mp3", "/m/Utwór 2.mp3"});
    history.reorder(EntryOrder::sorted(playlist, Key::Name, false));
    EXPECT_EQ(playlist.paths(), (Strings{"/m/Utwór 2.mp3", "/m/utwór 9.mp3", "/m/utwór 10.mp3"}));
}

TEST_F(Edits, TidyingTakesMissingFilesAndLaterDuplicates) {
    struct Case {
        const char* tidy;
        Strings before;
        std::vector<int> lengths;
        Strings after;
        int removed;
    };
    const Case cases[] = {
        {"missing",
         {"/a.mp3", "/x.mp3", "/b.mp3", "/x.mp3"},
         {5, -1, 5, -1},
         {"/a.mp3", "/b.mp3"},
         2},
        {"missing", {"/a.mp3", "/b.mp3"}, {5, 5}, {"/a.mp3", "/b.mp3"}, 0},
        {"duplicates",
         {"/a.mp3", "/b.mp3", "/a.mp3", "/c.mp3", "/b.mp3", "/a.mp3"},
         {},
         {"/a.mp3", "/b.mp3", "/c.mp3"},
         3},
        {"duplicates", {"/a.mp3", "/A.mp3"}, {}, {"/a.mp3", "/A.mp3"}, 0}, // another file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tidy);
        player.clearEntries();
        list(c.before, {}, c.lengths);
        const int removed =
            std::string(c.tidy) == "missing" ? history.removeMissing() : history.removeDuplicates();
        EXPECT_EQ(removed, c.removed);
        EXPECT_EQ(playlist.paths(), c.after);
        EXPECT_EQ(history.canUndo(), c.removed > 0);
    }
}

} // namespace
