/*
 * Turns the typed words into the ascending list of matching entry positions and keeps it in step
 * with the playlist. A new query goes through `found`, which reuses an earlier result where it can
 * and otherwise has `matching` scan the list. The playlist's signals first drop everything derived
 * from the old list through `listChanged`, then bring `shown_` up to date, and only then tell the
 * views. Meanwhile a timer gathers the keys into one text, after which whole-list scans switch to
 * `matchingAll`.
 */
#include "PlaylistFilter.h"

#include "Playlist.h"
#include "SearchText.h"

#include <algorithm>

PlaylistFilter::PlaylistFilter(const Playlist& playlist) : playlist_(playlist) {
    // With an interval of 0 the timer fires whenever the event loop has handled its pending
    // events, so gathering gives way to typing and painting.
    gathering_.setInterval(0);
    connect(&gathering_, &QTimer::timeout, this, &PlaylistFilter::gatherSomeKeys);
    connect(&playlist_, &Playlist::entriesInserted, this, &PlaylistFilter::appended);
    connect(&playlist_, &Playlist::entriesReset, this, [this] {
        // Must come before the search, which would otherwise read the gathered keys of the old
        // list.
        listChanged();
        if (active())
            shown_ = matching(words_, nullptr);
        emit rowsReset();
    });
    connect(&playlist_, &Playlist::filesChanged, this, &PlaylistFilter::filesChanged);
}

void PlaylistFilter::setQuery(const std::string& query) {
    if (query == query_)
        return;
    std::vector<std::string> words = SearchText::words(query);
    query_ = query;
    if (words == words_)
        return; // a blank typed or taken away
    const bool wasActive = active();
    std::vector<int> now;
    if (!words.empty()) {
        // Searched while `words_` and `shown_` still describe the previous query, since `found`
        // narrows from that pair; assigning `words_` earlier would break it.
        now = found(words);
        keep(words, now);
    }
    words_ = std::move(words);
    if (active() && !keysGathered_)
        gathering_.start();
    // The same rows for other words: nothing to show anew.
    if (wasActive && active() && now == shown_)
        return;
    // For a blank query `now` is empty, and the rows then map straight to entries.
    shown_ = std::move(now);
    emit rowsReset();
}

std::vector<int> PlaylistFilter::found(const std::vector<std::string>& words) {
    // The fewest entries that earlier words found and that these can only narrow: the rows shown
    // for the words before, or what other words found since the list last changed.
    const std::vector<int>* among = nullptr;
    if (active() && SearchText::narrows(words, words_))
        among = &shown_;
    // An exact match ends the search at once, while a merely narrower candidate has to compete on
    // size with those that follow.
    for (const Found& earlier : earlier_) {
        if (earlier.words == words)
            return earlier.entries;
        if (SearchText::narrows(words, earlier.words) &&
            (!among || earlier.entries.size() < among->size()))
            among = &earlier.entries;
    }
    return matching(words, among);
}

void PlaylistFilter::keep(const std::vector<std::string>& words, const std::vector<int>& entries) {
    std::erase_if(earlier_, [&](const Found& earlier) { return earlier.words == words; });
    earlier_.push_back({words, entries});
    std::size_t kept = 0;
    for (const Found& earlier : earlier_)
        kept += earlier.entries.size();
    // The oldest results go first, and the newest stays even when it alone exceeds the limit. With
    // results of 100,000 entries each, 40 make exactly 4,000,000 and stay; the 41st pushes out the
    // first.
    while (earlier_.size() > 1 && (earlier_.size() > mostKept || kept > mostEntriesKept)) {
        kept -= earlier_.front().entries.size();
        earlier_.erase(earlier_.begin());
    }
}

// Results and key offsets are tied to positions and texts that have just changed, so all go.
// `shown_` is left alone: each caller has to refresh it.
void PlaylistFilter::listChanged() {
    earlier_.clear();
    keysGathered_ = false;
    keys_.clear();
    keyStarts_.clear();
    if (active())
        gathering_.start();
}

int PlaylistFilter::count() const {
    return active() ? static_cast<int>(shown_.size()) : playlist_.size();
}

int PlaylistFilter::entryAt(int row) const {
    if (row < 0 || row >= count())
        return -1;
    return active() ? shown_[static_cast<unsigned>(row)] : row;
}

int PlaylistFilter::rowOf(int entry) const {
    if (entry < 0 || entry >= playlist_.size())
        return -1;
    if (!active())
        return entry;
    // Relies on `shown_` being ascending. With {2, 5, 9}, entry 5 gives row 1, while entry 6 lands
    // on the 9 and gives -1.
    const auto found = std::lower_bound(shown_.begin(), shown_.end(), entry);
    return found != shown_.end() && *found == entry ? static_cast<int>(found - shown_.begin()) : -1;
}

void PlaylistFilter::appended(int first, int count) {
    listChanged();
    if (!active()) {
        emit rowsAppended(first, count);
        return;
    }
    const int firstRow = static_cast<int>(shown_.size());
    // An append moves no earlier entry, so the rows found so far stand. The new positions are
    // higher than theirs, which keeps `shown_` ascending.
    for (int entry = first; entry < first + count; ++entry) {
        if (SearchText::matches(playlist_.file(entry).searchKey, words_))
            shown_.push_back(entry);
    }
    if (static_cast<int>(shown_.size()) > firstRow)
        emit rowsAppended(firstRow, static_cast<int>(shown_.size()) - firstRow);
}

void PlaylistFilter::filesChanged() {
    // Titles and tags that came in may make other entries match.
    listChanged();
    if (active()) {
        std::vector<int> now = matching(words_, nullptr);
        if (now != shown_) {
            shown_ = std::move(now);
            emit rowsReset();
            return;
        }
    }
    emit rowsChanged();
}

std::vector<int> PlaylistFilter::matching(const std::vector<std::string>& words,
                                          const std::vector<int>* among) {
    // The single text pays off only for the whole list; a narrowed search checks just its
    // candidates.
    if (!among && keysGathered_)
        return matchingAll(words);
    std::vector<int> found;
    const auto take = [&](int entry) {
        if (SearchText::matches(keyOf(entry), words))
            found.push_back(entry);
    };
    if (among) {
        for (const int entry : *among)
            take(entry);
    } else {
        for (int entry = 0; entry < playlist_.size(); ++entry)
            take(entry);
    }
    return found;
}

std::vector<int> PlaylistFilter::matchingAll(const std::vector<std::string>& words) {
    std::vector<int> found;
    if (words.empty())
        return found;
    // The longest word is found in the fewest places; each place names its entry, whose key
    // must hold the other words too.
    const std::string& longest = *std::max_element(
        words.begin(), words.end(),
        [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    const std::string_view all(keys_);
    for (std::size_t at = all.find(longest); at != std::string_view::npos;) {
        // The first start beyond the hit belongs to the following entry. Keys "ab" and "cd" give
        // the starts 0, 3 and 6: a hit at 3 finds the 6 at index 2, hence entry 1. The closing end
        // offset ensures there is always such a start.
        const auto next = std::upper_bound(keyStarts_.begin(), keyStarts_.end(), at);
        const int entry = static_cast<int>(next - keyStarts_.begin()) - 1;
        if (SearchText::matches(keyOf(entry), words))
            found.push_back(entry);
        // Skipping to the next key adds an entry once, however often its key holds the word, and
        // keeps the result ascending.
        at = all.find(longest, *next);
    }
    return found;
}

void PlaylistFilter::gatherSomeKeys() {
    if (keysGathered_ || !active()) {
        gathering_.stop();
        return;
    }
    // The number of starts stored tells where the last slice ended. 50,000 entries take three
    // runs: up to 20,000, 40,000 and 50,000.
    const int from = static_cast<int>(keyStarts_.size());
    const int to = std::min(from + keysASlice, playlist_.size());
    for (int entry = from; entry < to; ++entry) {
        keyStarts_.push_back(static_cast<std::uint32_t>(keys_.size()));
        keys_ += playlist_.file(entry).searchKey;
        keys_ += '\0';
    }
    if (to < playlist_.size())
        return;
    // The end offset gives the last key a length like the others, so it must be in before
    // `keysGathered_` is set.
    keyStarts_.push_back(static_cast<std::uint32_t>(keys_.size()));
    keysGathered_ = true;
    gathering_.stop();
}

std::string_view PlaylistFilter::keyOf(int entry) const {
    if (!keysGathered_)
        return playlist_.file(entry).searchKey;
    // The extra 1 taken off is the closing NUL: starts 3 and 6 give a key of 2 bytes. The view
    // points into `keys_` or the file's own key and lasts only until that changes.
    const std::uint32_t start = keyStarts_[static_cast<unsigned>(entry)];
    return std::string_view(keys_).substr(start,
                                          keyStarts_[static_cast<unsigned>(entry) + 1] - start - 1);
}
