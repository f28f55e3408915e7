#include "PlaylistFilter.h"

#include "Playlist.h"
#include "SearchText.h"

#include <algorithm>

PlaylistFilter::PlaylistFilter(const Playlist& playlist) : playlist_(playlist) {
    connect(&playlist_, &Playlist::entriesInserted, this, &PlaylistFilter::appended);
    connect(&playlist_, &Playlist::entriesReset, this, [this] {
        if (active())
            shown_ = matching(nullptr);
        emit rowsReset();
    });
    connect(&playlist_, &Playlist::filesChanged, this, &PlaylistFilter::filesChanged);
}

void PlaylistFilter::setQuery(const std::string& query) {
    if (query == query_)
        return;
    std::vector<std::string> words = SearchText::words(query);
    const bool wasActive = active();
    const bool narrowing = wasActive && SearchText::narrows(words, words_);
    query_ = query;
    const bool sameWords = words == words_;
    words_ = std::move(words);
    if (sameWords)
        return; // a blank typed or taken away
    if (!active())
        shown_.clear();
    else
        shown_ = matching(narrowing ? &shown_ : nullptr);
    emit rowsReset();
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
    const auto found = std::lower_bound(shown_.begin(), shown_.end(), entry);
    return found != shown_.end() && *found == entry ? static_cast<int>(found - shown_.begin()) : -1;
}

void PlaylistFilter::appended(int first, int count) {
    if (!active()) {
        emit rowsAppended(first, count);
        return;
    }
    const int firstRow = static_cast<int>(shown_.size());
    for (int entry = first; entry < first + count; ++entry) {
        if (SearchText::matches(playlist_.file(entry).searchKey, words_))
            shown_.push_back(entry);
    }
    if (static_cast<int>(shown_.size()) > firstRow)
        emit rowsAppended(firstRow, static_cast<int>(shown_.size()) - firstRow);
}

void PlaylistFilter::filesChanged() {
    // Titles and tags that came in may make other entries match.
    if (active()) {
        std::vector<int> now = matching(nullptr);
        if (now != shown_) {
            shown_ = std::move(now);
            emit rowsReset();
            return;
        }
    }
    emit rowsChanged();
}

std::vector<int> PlaylistFilter::matching(const std::vector<int>* among) const {
    std::vector<int> found;
    const auto take = [&](int entry) {
        if (SearchText::matches(playlist_.file(entry).searchKey, words_))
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
