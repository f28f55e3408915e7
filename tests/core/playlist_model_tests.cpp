// The playlist model: one way in, lengths by distinct file, count and total after every change.
#include "core/Playlist.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

namespace {

using Strings = std::vector<std::string>;

Playlist::Length known(const std::string& path, std::int64_t seconds) {
    return {path, LengthState::Known, seconds};
}

TEST(Playlist, AtRefusesEveryPositionOutsideTheList) {
    Playlist lista;
    EXPECT_THROW(lista.at(0), std::out_of_range);
    EXPECT_THROW(lista.first(), std::out_of_range);
    EXPECT_THROW(lista.last(), std::out_of_range);
    // The same file stands at both ends, so first() and last() give the same path from positions 0
    // and 2.
    lista.append(Strings{"/a.mp3", "/b.mp3", "/a.mp3"});
    // 3 equals the size and is the first position past the end. INT_MIN and INT_MAX would expose a
    // bounds check that does arithmetic on the position before comparing it.
    for (int refused : {-1, 3, 4, INT_MIN, INT_MAX})
        EXPECT_THROW(lista.at(refused), std::out_of_range) << refused;
    EXPECT_EQ(lista.size(), 3);
    EXPECT_EQ(lista.at(1), "/b.mp3");
    EXPECT_EQ(lista.first(), "/a.mp3");
    EXPECT_EQ(lista.last(), "/a.mp3");
}

TEST(Playlist, EachDistinctFileIsAskedForOnceAndCountsForEveryEntryNamingIt) {
    Playlist lista;
    int inserted = 0;
    // Packs both arguments of every signal into one sum. The first append adds 0 * 1000 + 3, the
    // second 3 * 1000 + 2 = 3002, so a missing, repeated or misplaced signal changes the result.
    QObject::connect(&lista, &Playlist::entriesInserted,
                     [&](int first, int count) { inserted += first * 1000 + count; });
    lista.append(Strings{"/a.mp3", "/b.mp3", "/a.mp3"});
    EXPECT_EQ(inserted, 3);
    lista.append(Strings{"/a.mp3", "/c.mp3"});
    EXPECT_EQ(inserted, 3 + 3002);
    // Requests come in the order in which files were first listed. The second append adds only
    // c.mp3, because a.mp3 was already waiting to be taken.
    EXPECT_EQ(lista.takeLengthRequests(), (Strings{"/a.mp3", "/b.mp3", "/c.mp3"}));
    EXPECT_TRUE(lista.takeLengthRequests().empty());
    // reading() counts entries, not files: all five still lack a length, although their three
    // requests were already taken.
    EXPECT_EQ(lista.reading(), 5);
    EXPECT_EQ(lista.total(), 0);

    // An unreadable file adds nothing to the total, but it is no longer waited for, so only the
    // c.mp3 entry remains in reading().
    lista.setLengths({known("/a.mp3", 100), {"/b.mp3", LengthState::Unreadable, 0}});
    EXPECT_EQ(lista.total(), 300); // three entries name a.mp3
    EXPECT_EQ(lista.reading(), 1);
    EXPECT_EQ(lista.file(1).state, LengthState::Unreadable);
    // A length for a file that no entry names is dropped: the total grows by 5, not by 12.
    lista.setLengths({known("/c.mp3", 5), known("/gone.mp3", 7)});
    EXPECT_EQ(lista.total(), 305);
    EXPECT_EQ(lista.reading(), 0);
}

TEST(Playlist, TotalIsTheSumOverTheEntriesNowInTheListAfterEveryChange) {
    Playlist lista;
    lista.append(Strings{"/a.mp3", "/b.mp3", "/c.mp3", "/a.mp3"});
    lista.takeLengthRequests();
    lista.setLengths({known("/a.mp3", 10), known("/b.mp3", 20), known("/c.mp3", 30)});
    EXPECT_EQ(lista.total(), 70);

    // A repeated position counts once, and 99 and -1 are ignored. The result is indexed by old
    // position and holds the new one, or -1 for a removed entry: b.mp3 goes from 1 to 0 and the
    // second a.mp3 from 3 to 1. The total falls by 10 + 30.
    const Playlist::Moves removed = lista.remove({0, 2, 2, 99, -1});
    EXPECT_EQ(removed, (std::vector<int>{-1, 0, -1, 1}));
    EXPECT_EQ(lista.paths(), (Strings{"/b.mp3", "/a.mp3"}));
    EXPECT_EQ(lista.total(), 30);

    const Playlist::Moves moved = lista.move({1}, 0);
    EXPECT_EQ(moved, (std::vector<int>{1, 0}));
    EXPECT_EQ(lista.paths(), (Strings{"/a.mp3", "/b.mp3"}));
    EXPECT_EQ(lista.total(), 30);

    lista.clear();
    EXPECT_EQ(lista.size(), 0);
    EXPECT_EQ(lista.total(), 0);
    // A file listed again after it left is read again: it may have changed meanwhile.
    lista.append(Strings{"/c.mp3"});
    EXPECT_EQ(lista.takeLengthRequests(), Strings{"/c.mp3"});
}

TEST(Playlist, MovesKeepTheOrderOfTheMovedEntries) {
    struct Case {
        std::vector<int> positions;
        // Counted in the list as it stood before the move, with 5 meaning the end. Moving 0 and 4
        // before 2 puts a and e between b and c; moving 2 before 2 or 3 changes nothing.
        int before;
        Strings order;
    };
    const Case cases[] = {
        {{0}, 5, {"b", "c", "d", "e", "a"}},    {{4}, 0, {"e", "a", "b", "c", "d"}},
        {{1, 3}, 0, {"b", "d", "a", "c", "e"}}, {{3, 1}, 5, {"a", "c", "e", "b", "d"}},
        {{2}, 2, {"a", "b", "c", "d", "e"}},    {{2}, 3, {"a", "b", "c", "d", "e"}},
        {{0, 4}, 2, {"b", "a", "e", "c", "d"}}, {{}, 1, {"a", "b", "c", "d", "e"}},
    };
    for (const Case& c : cases) {
        Playlist lista;
        lista.append(Strings{"a", "b", "c", "d", "e"});
        const Playlist::Moves moves = lista.move(c.positions, c.before);
        EXPECT_EQ(lista.paths(), c.order) << ::testing::PrintToString(c.positions) << c.before;
        // The letters follow the old positions, so the entry once at `old` must now be found at
        // moves[old].
        for (std::size_t old = 0; old < moves.size(); ++old)
            EXPECT_EQ(lista.at(moves[old]), std::string(1, static_cast<char>('a' + old)));
    }
}

TEST(Playlist, HugeLengthsAddUpWithoutOverflow) {
    Playlist lista;
    Strings paths;
    for (int i = 0; i < 10; ++i)
        paths.push_back("/film" + std::to_string(i) + ".avi");
    lista.append(paths);
    std::vector<Playlist::Length> lengths;
    for (const std::string& path : paths)
        lengths.push_back(known(path, 429496729));
    // Each length fits in 32 bits, but ten of them add up to 4294967290, beyond a signed 32-bit
    // sum.
    lista.setLengths(lengths);
    EXPECT_EQ(lista.total(), 4294967290LL);
}

TEST(Playlist, AFileRemovedWhileItsLengthIsReadIsForgottenWhenTheLengthComes) {
    Playlist lista;
    lista.append(Strings{"/a.mp3"});
    lista.takeLengthRequests();
    // With its only entry gone, the file no longer counts as being read, although its length has
    // not arrived yet.
    lista.remove({0});
    EXPECT_EQ(lista.reading(), 0);
    lista.append(Strings{"/a.mp3"});
    EXPECT_TRUE(lista.takeLengthRequests().empty()); // its read is still on the way
    lista.setLengths({known("/a.mp3", 9)});
    EXPECT_EQ(lista.total(), 9);
}

} // namespace
