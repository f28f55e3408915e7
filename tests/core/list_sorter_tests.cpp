// Sorting by a column in the background: the order comes back as one step to undo, a list changed
// while it was sorted is sorted again as it is then, and what the list is sorted by lasts until
// something else changes the order.
#include "core/EditHistory.h"
#include "core/ListSorter.h"
#include "core/Player.h"
#include "core/PlayerState.h"
#include "core/Playlist.h"
#include "engine/fake/RecordingEngine.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TestCoreApplication.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using Strings = std::vector<std::string>;
using Key = EntryOrder::Key;
using Order = ListSorter::Order;

// The members stand in the order they need one another: the sorter is built over the list and the
// history, so it is also destroyed before them.
class Sorting : public ::testing::Test {
protected:
    // stan and indeks are globals that outlive a test, so each test puts them back to nothing
    // opened before it begins.
    Sorting() {
        RecordingEngine::reset();
        stan = StanNicNieOtwarto;
        indeks = 0;
    }
    bool sortCameIn() {
        return EventLoop::runUntil([this] { return !sorter.busy(); }, 30s);
    }
    // Paths named after numbers, backwards: enough of them that the collating is shared out.
    static Strings backwards(int count) {
        // backwards(3) gives utwór 3, 2, 1. The numbers have no leading zeros, so comparing them
        // as plain text would put 10 before 2.
        Strings paths;
        for (int i = count; i > 0; --i)
            paths.push_back("/m/utwór " + std::to_string(i) + ".mp3");
        return paths;
    }

    TestCoreApplication application;
    Playlist playlist;
    Player player{playlist};
    EditHistory history{player};
    ListSorter sorter{playlist, history};
};

TEST_F(Sorting, TheOrderComesBackAsOneStepToUndo) {
    playlist.append(backwards(30000));
    // Filling the list must not stay in the history: after the one undo of the sort, canUndo() has
    // to be false.
    history.forget();
    int told = 0;
    QObject::connect(&sorter, &ListSorter::sortedByChanged, [&] { ++told; });
    sorter.sort(Key::Name, false);
    EXPECT_TRUE(sorter.busy());
    ASSERT_TRUE(sortCameIn());
    EXPECT_EQ(playlist.first(), "/m/utwór 1.mp3");
    // Numbers count as numbers: 1 to 10 fill places 0 to 9. Plain text order would have put 10
    // right after 1.
    EXPECT_EQ(playlist.at(9), "/m/utwór 10.mp3");
    EXPECT_EQ(playlist.last(), "/m/utwór 30000.mp3");
    EXPECT_EQ(sorter.sortedBy(), (Order{Key::Name, false}));
    EXPECT_EQ(told, 1);

    history.undo();
    EXPECT_EQ(playlist.first(), "/m/utwór 30000.mp3");
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(sorter.sortedBy(), std::nullopt); // another change to the order
    EXPECT_EQ(told, 2);
}

TEST_F(Sorting, AListChangedMeanwhileIsSortedAsItIsThen) {
    playlist.append(backwards(30000));
    sorter.sort(Key::Name, true);
    playlist.append(Strings{"/m/utwór 99999.mp3"});
    player.removeEntries({0}); // utwór 30000
    ASSERT_TRUE(sortCameIn());
    // 30000 entries, one added and one removed. Going down, 99999 comes first, and 29999 follows
    // because 30000 is gone, so neither change made during the sort is lost.
    EXPECT_EQ(playlist.size(), 30000);
    EXPECT_EQ(playlist.first(), "/m/utwór 99999.mp3");
    EXPECT_EQ(playlist.at(1), "/m/utwór 29999.mp3");
    EXPECT_EQ(sorter.sortedBy(), (Order{Key::Name, true}));
}

TEST_F(Sorting, TheLastSortAskedForIsTheOneMade) {
    playlist.append(backwards(3000));
    sorter.sort(Key::Name, true);
    // This sort goes the opposite way to the one still running, so the first and last entries
    // alone show which of the two was applied.
    sorter.sort(Key::Path, false);
    ASSERT_TRUE(sortCameIn());
    EventLoop::deliverPosted(); // the first sort's result too, if it came later
    EXPECT_EQ(playlist.first(), "/m/utwór 1.mp3");
    EXPECT_EQ(playlist.last(), "/m/utwór 3000.mp3");
    EXPECT_EQ(sorter.sortedBy(), (Order{Key::Path, false}));
    // By path this entry belongs before every utwór, but it is appended at the end. The list is no
    // longer in the order made, so that order is forgotten.
    playlist.append(Strings{"/m/a.mp3"});
    EXPECT_EQ(sorter.sortedBy(), std::nullopt);
}

} // namespace

namespace {

std::shared_ptr<const FileTags> albumTrack(std::string album, std::string disc, std::string track,
                                           std::string title) {
    FileTags tags;
    tags.album = std::move(album);
    tags.disc = std::move(disc);
    tags.track = std::move(track);
    tags.title = std::move(title);
    return std::make_shared<const FileTags>(std::move(tags));
}

TEST(AlbumOrder, AnAlbumsTracksGoByDiscTrackAndTitleWhicheverWayTheAlbumsGo) {
    Playlist playlist;
    // In the order a careless drop gives them.
    const std::vector<std::pair<std::string, std::shared_ptr<const FileTags>>> files = {
        {"/b-zeta.mp3", albumTrack("Bis", "", "", "Zeta")},
        {"/b-2-1.mp3", albumTrack("Bis", "2/2", "1", "Pierwszy drugiej")},
        {"/bez-albumu.mp3", albumTrack("", "", "1", "Sam")},
        {"/b-1-10.mp3", albumTrack("Bis", "1/2", "10/12", "Dziesiąty")},
        {"/a-1.mp3", albumTrack("Album", "", "1", "Jedyny")},
        {"/b-alfa.mp3", albumTrack("Bis", "", "", "Alfa")},
        {"/b-1-2.mp3", albumTrack("Bis", "1", "2", "Drugi")},
        {"/b-1-2bis.mp3", albumTrack("Bis", "1", "2", "Drugi bis")},
    };
    // The tags reach the list by path, together with the lengths. Each length is the same 60, so
    // only the tags and the paths tell the entries apart.
    std::vector<Playlist::Length> lengths;
    for (const auto& [path, tags] : files) {
        playlist.append(path);
        lengths.push_back({path, LengthState::Known, 60, tags});
    }
    playlist.setLengths(lengths);
    // EntryOrder::sorted gives the old places in their new order and leaves the list as it is, so
    // both directions start from the same entries.
    const auto sortedPaths = [&](bool descending) {
        Strings paths;
        for (const int old : EntryOrder::sorted(playlist, Key::Album, descending))
            paths.push_back(playlist.at(old));
        return paths;
    };
    // Tracks without disc and track numbers come first, by title. "1/2" counts as disc 1 and
    // "10/12" as track 10, which goes after track 2; equal numbers fall back to the title.
    const Strings bis = {"/b-alfa.mp3",   "/b-zeta.mp3", "/b-1-2.mp3",
                         "/b-1-2bis.mp3", "/b-1-10.mp3", "/b-2-1.mp3"};
    Strings ascending = {"/a-1.mp3"};
    ascending.insert(ascending.end(), bis.begin(), bis.end());
    ascending.push_back("/bez-albumu.mp3");
    EXPECT_EQ(sortedPaths(false), ascending);
    // Only the albums change places. The tracks inside Bis keep their ascending order, and the
    // file without an album stays last.
    Strings descending = bis;
    descending.push_back("/a-1.mp3");
    descending.push_back("/bez-albumu.mp3");
    EXPECT_EQ(sortedPaths(true), descending);
}

} // namespace
