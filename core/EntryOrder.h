#pragma once

#include <vector>

class Playlist;

// The list sorted by what one of its columns shows: stable, so that entries alike keep their
// order and a sort by artist after one by album leaves each artist's albums together. Texts go
// by the Polish collation (ą after a, ł after l, "Utwór 2" before "Utwór 10"); lengths, track
// numbers and years as numbers. Entries with nothing to sort by (no tag, a length not known)
// come last either way.
namespace EntryOrder {

enum class Key { Name, Length, Title, Artist, Album, Track, Year, Genre, Path };

// The order for Playlist::reorder: the old position of the entry that comes first, second...
std::vector<int> sorted(const Playlist& playlist, Key key, bool descending);

} // namespace EntryOrder
