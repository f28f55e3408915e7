#pragma once

#include "engine/FileTags.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Playlist;

// The list sorted by what one of its columns shows: stable, so that entries alike keep their
// order and a sort by artist after one by album leaves each artist's albums together. Texts go
// by the Polish collation (ą after a, ł after l, "Utwór 2" before "Utwór 10"); lengths, track
// numbers and years as numbers. Entries with nothing to sort by (no tag, a length not known)
// come last either way. An album's tracks go in the album's order, whichever way the albums go:
// by disc, by track number, then by title.
//
// What a sort needs of the list is taken on the list's thread (snapshot), copying little; the
// collating, the slow part, can then run on any thread (order), each distinct text once.
namespace EntryOrder {

enum class Key { Name, Length, Title, Artist, Album, Track, Year, Genre, Path };

// The text of the tags a key of them sorts by and its column shows; null for the other keys.
const std::string* tagText(const FileTags& tags, Key key);

// Where an entry goes: entries without a rank come after all the others.
struct Rank {
    bool none = true;
    std::int64_t value = 0;
};

// What a sort takes of the list, for each entry: its file's tags (shared, never changed in
// place), its name or path, or its length.
struct Snapshot {
    Key key = Key::Name;
    std::vector<std::shared_ptr<const FileTags>> tags; // for a key of the tags
    std::vector<std::string> texts;                    // for the name and the path
    std::vector<Rank> lengths;                         // for the length
};

Snapshot snapshot(const Playlist& playlist, Key key);
// The order for Playlist::reorder: the old position of the entry that comes first, second...
// Any thread; the collating is shared out among a few threads of its own on a long list.
std::vector<int> order(const Snapshot& snapshot, bool descending);
// Both at once, on the list's thread.
std::vector<int> sorted(const Playlist& playlist, Key key, bool descending);

} // namespace EntryOrder
