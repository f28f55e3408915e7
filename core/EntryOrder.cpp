/*
 * Turns one column of a playlist into a list of old positions in sorted order. The snapshot step
 * copies what the key needs out of the Playlist, and the ordering step works on that copy alone:
 * it reduces entries to integer ranks, then sorts positions by them. Names, paths and text tags
 * get their ranks by collation, while lengths, tracks and years use their number as the rank. For
 * albums a second set of ranks settles the order within one album. Long lists share the collating
 * among threads, which are joined before the results are read.
 */
#include "EntryOrder.h"

#include "EntryText.h"
#include "Playlist.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace {

using Key = EntryOrder::Key;
using Rank = EntryOrder::Rank;

// The number a track or year tag starts with: "3/12" is 3, "2001-05-03" is 2001.
Rank leadingNumber(std::string_view text) {
    // Only spaces are skipped, so " 7" gives 7 while "A1" and "-3" give no rank.
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ')
        ++at;
    std::int64_t value = 0;
    std::size_t digits = 0;
    // Eighteen digits stay below 10^18, which fits in 64 bits; a longer run is cut there rather
    // than overflowing.
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 18; ++at, ++digits)
        value = value * 10 + (text[at] - '0');
    if (digits == 0)
        return {};
    return {false, value};
}

// Decides which vector of the snapshot is filled and later read. The three keys named here are
// those for which tagText returns null, so the two must change together.
bool ofTheTags(Key key) {
    return key != Key::Name && key != Key::Length && key != Key::Path;
}

QCollator polishCollator() {
    QCollator collator{QLocale(QLocale::Polish, QLocale::Poland)};
    collator.setNumericMode(true);
    // Texts that differ only in case compare equal, so they share a rank and keep their order in
    // the list.
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// Below this many texts one thread collates them sooner than several would start.
constexpr std::size_t sharedFrom = 20000;

std::size_t partsFor(std::size_t count) {
    // hardware_concurrency may return 0 when it cannot tell; the clamp turns that into one part.
    return count < sharedFrom ? 1
                              : std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
}

// Sorts the range in parts side by side, then merges them.
template <typename Iterator, typename Before>
void sortInParts(Iterator first, Iterator last, const Before& before) {
    const auto count = static_cast<std::size_t>(last - first);
    // Any answer above one means two halves here, not that many parts. Both threads call before at
    // once, so it may only read what it shares.
    if (partsFor(count) < 2) {
        std::sort(first, last, before);
        return;
    }
    const Iterator middle = first + static_cast<std::ptrdiff_t>(count / 2);
    std::thread helper([&] { std::sort(first, middle, before); });
    std::sort(middle, last, before);
    // The merge reads the helper's half, and the helper holds references to these locals, so it
    // must end first.
    helper.join();
    std::inplace_merge(first, middle, last, before);
}

// The collation keys of the texts, made by a few threads side by side, each with a collator of
// its own: ICU's are not to be shared between threads.
std::vector<std::optional<QCollatorSortKey>>
collationKeys(const std::vector<std::string_view>& texts) {
    // A slot left unset marks an empty text, which collatedRanks turns into an entry without a
    // rank.
    std::vector<std::optional<QCollatorSortKey>> keys(texts.size());
    // Each call writes only the slots from its own range and the vector never grows meanwhile, so
    // no lock is needed.
    const auto make = [&](std::size_t from, std::size_t to) {
        const QCollator collator = polishCollator();
        for (std::size_t i = from; i < to; ++i) {
            if (!texts[i].empty())
                keys[i] = collator.sortKey(
                    QString::fromUtf8(texts[i].data(), static_cast<qsizetype>(texts[i].size())));
        }
    };
    const std::size_t parts = partsFor(texts.size());
    std::vector<std::thread> helpers;
    // Rounded up so that no text is left over: 20,001 texts in 4 parts give 5,001 each, the last
    // taking 4,998. It is 0 only for no texts, and then the loop below does not run.
    const std::size_t part = (texts.size() + parts - 1) / parts;
    for (std::size_t from = part; from < texts.size(); from += part)
        helpers.emplace_back(make, from, std::min(from + part, texts.size()));
    // The calling thread takes the first part itself, so one part starts no thread.
    make(0, std::min(part, texts.size()));
    for (std::thread& helper : helpers)
        helper.join();
    return keys;
}

// The texts ranked by the Polish collation; equal texts share a rank.
std::vector<Rank> collatedRanks(const std::vector<std::string_view>& texts) {
    const std::vector<std::optional<QCollatorSortKey>> keys = collationKeys(texts);
    std::vector<std::uint32_t> byText;
    byText.reserve(texts.size());
    for (std::uint32_t i = 0; i < texts.size(); ++i) {
        // Leaving the empty texts out is what lets the comparisons below dereference the keys
        // unchecked.
        if (keys[i])
            byText.push_back(i);
    }
    sortInParts(byText.begin(), byText.end(),
                [&](std::uint32_t a, std::uint32_t b) { return keys[a]->compare(*keys[b]) < 0; });
    std::vector<Rank> ranks(texts.size());
    std::int64_t rank = 0;
    for (std::size_t i = 0; i < byText.size(); ++i) {
        // The rank grows only where the key changes: "b", "", "a", "A" get 1, none, 0, 0.
        if (i > 0 && keys[byText[i - 1]]->compare(*keys[byText[i]]) != 0)
            ++rank;
        ranks[byText[i]] = {false, rank};
    }
    return ranks;
}

// Each entry's rank by its text, each distinct text collated once: a list of 100,000 entries
// may name far fewer files, and files far fewer artists. Entries alike are found by sorting
// them by what tells them apart, which costs no allocation for each.
template <typename Identity, typename IdentityOf, typename TextOf>
std::vector<Rank> textRanks(std::size_t entries, const IdentityOf& identityOf,
                            const TextOf& textOf) {
    // Entries with equal identities must have equal texts, since textOf is asked for just one of
    // them.
    std::vector<std::pair<Identity, std::uint32_t>> byIdentity(entries);
    for (std::size_t entry = 0; entry < entries; ++entry)
        byIdentity[entry] = {identityOf(entry), static_cast<std::uint32_t>(entry)};
    // The order of the identities means nothing in itself; sorting only brings equal ones side by
    // side.
    sortInParts(byIdentity.begin(), byIdentity.end(),
                [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string_view> distinct;
    std::vector<std::uint32_t> ofEntry(entries);
    for (std::size_t i = 0; i < entries; ++i) {
        if (i == 0 || byIdentity[i].first != byIdentity[i - 1].first)
            distinct.push_back(textOf(byIdentity[i].second));
        // Points the entry at the newest distinct text. Identities p, q, p sort to entries 0, 2, 1
        // and give 0, 1, 0 here.
        ofEntry[byIdentity[i].second] = static_cast<std::uint32_t>(distinct.size() - 1);
    }
    // Different identities may still carry the same text; the shared ranks make them equal again.
    const std::vector<Rank> ranks = collatedRanks(distinct);
    std::vector<Rank> byEntry(entries);
    for (std::size_t entry = 0; entry < entries; ++entry)
        byEntry[entry] = ranks[ofEntry[entry]];
    return byEntry;
}

std::vector<Rank> ranksOf(const EntryOrder::Snapshot& snapshot) {
    if (snapshot.key == Key::Length)
        return snapshot.lengths;
    if (!ofTheTags(snapshot.key)) {
        const auto textOf = [&](std::size_t i) { return std::string_view(snapshot.texts[i]); };
        // The text serves as its own identity, so repeated names or paths are collated once.
        return textRanks<std::string_view>(snapshot.texts.size(), textOf, textOf);
    }
    const auto textOf = [&](std::size_t i) {
        const FileTags* tags = snapshot.tags[i].get();
        // tagText is not null here, as only keys of the tags get this far.
        return tags ? std::string_view(*EntryOrder::tagText(*tags, snapshot.key))
                    : std::string_view();
    };
    if (snapshot.key == Key::Track || snapshot.key == Key::Year) {
        std::vector<Rank> ranks(snapshot.tags.size());
        for (std::size_t i = 0; i < ranks.size(); ++i)
            ranks[i] = leadingNumber(textOf(i));
        return ranks;
    }
    // Entries sharing one tags object are found by its address, and all those without tags meet at
    // null, whose empty text has no rank.
    return textRanks<const FileTags*>(
        snapshot.tags.size(), [&](std::size_t i) { return snapshot.tags[i].get(); }, textOf);
}

// Where an entry stands among the tracks of its album: by disc (none as before the first), by
// track number, then by title, entries without a number or a title after those with one.
struct AlbumPlace {
    // A plain number, not a Rank, so a missing disc ties with a disc tag of "0".
    std::int64_t disc = 0;
    Rank track;
    Rank title;
};

bool comesBefore(const Rank& first, const Rank& second) {
    // When just one rank is missing, the other goes first. Two missing ones both hold value 0 and
    // so tie.
    if (first.none != second.none)
        return second.none;
    return first.value < second.value;
}

bool comesBefore(const AlbumPlace& first, const AlbumPlace& second) {
    if (first.disc != second.disc)
        return first.disc < second.disc;
    // Asked both ways round to tell a difference from a tie; only a tie goes on to the titles.
    if (comesBefore(first.track, second.track) || comesBefore(second.track, first.track))
        return comesBefore(first.track, second.track);
    return comesBefore(first.title, second.title);
}

// Reads only the snapshot's tags, so it suits only a key of the tags; order calls it for Album.
std::vector<AlbumPlace> albumPlaces(const EntryOrder::Snapshot& snapshot) {
    const auto titleOf = [&](std::size_t i) {
        const FileTags* tags = snapshot.tags[i].get();
        return tags ? std::string_view(tags->title) : std::string_view();
    };
    const std::vector<Rank> titles = textRanks<const FileTags*>(
        snapshot.tags.size(), [&](std::size_t i) { return snapshot.tags[i].get(); }, titleOf);
    std::vector<AlbumPlace> places(snapshot.tags.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (const FileTags* tags = snapshot.tags[i].get()) {
            places[i].disc = leadingNumber(tags->disc).value;
            places[i].track = leadingNumber(tags->track);
        }
        places[i].title = titles[i];
    }
    return places;
}

} // namespace

// The pointer leads into tags and is valid only as long as they are.
const std::string* EntryOrder::tagText(const FileTags& tags, Key key) {
    switch (key) {
    case Key::Title:
        return &tags.title;
    case Key::Artist:
        return &tags.artist;
    case Key::Album:
        return &tags.album;
    case Key::Track:
        return &tags.track;
    case Key::Year:
        return &tags.year;
    case Key::Genre:
        return &tags.genre;
    default:
        return nullptr;
    }
}

EntryOrder::Snapshot EntryOrder::snapshot(const Playlist& playlist, Key key) {
    Snapshot taken;
    taken.key = key;
    const auto entries = static_cast<std::size_t>(playlist.size());
    if (key == Key::Length) {
        taken.lengths.reserve(entries);
        for (int entry = 0; entry < playlist.size(); ++entry) {
            const Playlist::File& file = playlist.file(entry);
            // A length in any other state gets no rank, whatever its seconds hold.
            taken.lengths.push_back(file.state == LengthState::Known ? Rank{false, file.seconds}
                                                                     : Rank{});
        }
    } else if (ofTheTags(key)) {
        taken.tags.reserve(entries);
        // Copies the shared pointers, not the tags, and keeps the tags alive while another thread
        // orders them.
        for (int entry = 0; entry < playlist.size(); ++entry)
            taken.tags.push_back(playlist.file(entry).tags);
    } else {
        taken.texts.reserve(entries);
        for (int entry = 0; entry < playlist.size(); ++entry)
            taken.texts.push_back(key == Key::Name
                                      ? EntryText::name(playlist.file(entry), playlist.at(entry))
                                      : playlist.at(entry));
    }
    return taken;
}

std::vector<int> EntryOrder::order(const Snapshot& snapshot, bool descending) {
    const std::vector<Rank> ranks = ranksOf(snapshot);
    // An album's tracks in the album's own order, whichever way the albums go.
    const std::vector<AlbumPlace> places =
        snapshot.key == Key::Album ? albumPlaces(snapshot) : std::vector<AlbumPlace>();
    std::vector<int> order(ranks.size());
    std::iota(order.begin(), order.end(), 0);
    // Descending swaps the comparison instead of reversing the result, so ties keep their list
    // order both ways.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const Rank& first = ranks[static_cast<unsigned>(a)];
        const Rank& second = ranks[static_cast<unsigned>(b)];
        // Settled before the direction is looked at, which keeps entries without a rank last in a
        // descending sort too.
        if (first.none != second.none)
            return second.none;
        if (first.value != second.value)
            return descending ? first.value > second.value : first.value < second.value;
        // Reached only on equal ranks. Entries without an album are not sorted by disc or track
        // and stay as they were.
        return !first.none && !places.empty() &&
               comesBefore(places[static_cast<unsigned>(a)], places[static_cast<unsigned>(b)]);
    });
    return order;
}

std::vector<int> EntryOrder::sorted(const Playlist& playlist, Key key, bool descending) {
    return order(snapshot(playlist, key), descending);
}
