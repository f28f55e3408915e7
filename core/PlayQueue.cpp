/*
 * Holds the queue as a vector for order and a map for places. Changes are built in a separate
 * vector and passed to replace(), which rebuilds the map and emits changed() only when the
 * contents differ.
 */
#include "PlayQueue.h"

#include <algorithm>
#include <unordered_set>

int PlayQueue::placeOf(int entry) const {
    const auto found = places_.find(entry);
    return found == places_.end() ? 0 : found->second;
}

void PlayQueue::add(const std::vector<int>& entries) {
    std::vector<int> queued = entries_;
    std::unordered_set<int> added;
    for (const int entry : entries) {
        // placeOf() catches entries queued before this call, `added` those repeated within it:
        // with [3] queued, adding [5, 3, 5, -1] gives [3, 5].
        if (entry >= 0 && placeOf(entry) == 0 && added.insert(entry).second)
            queued.push_back(entry);
    }
    replace(std::move(queued));
}

void PlayQueue::remove(const std::vector<int>& entries) {
    const std::unordered_set<int> leaving(entries.begin(), entries.end());
    std::vector<int> kept = entries_;
    std::erase_if(kept, [&](int entry) { return leaving.contains(entry); });
    replace(std::move(kept));
}

int PlayQueue::takeFirst() {
    if (entries_.empty())
        return -1;
    const int entry = entries_.front();
    replace(std::vector<int>(entries_.begin() + 1, entries_.end()));
    return entry;
}

void PlayQueue::clear() {
    replace({});
}

void PlayQueue::follow(const Playlist::Moves& moves) {
    std::vector<int> followed;
    followed.reserve(entries_.size());
    for (const int entry : entries_) {
        // Moves are indexed by old position, negative for an entry that left: {0, -1, 1} turns the
        // queue [2, 1] into [1]. An entry past their end stays as it is.
        const int now =
            entry < static_cast<int>(moves.size()) ? moves[static_cast<unsigned>(entry)] : entry;
        if (now >= 0)
            followed.push_back(now);
    }
    replace(std::move(followed));
}

void PlayQueue::replace(std::vector<int> entries) {
    if (entries == entries_)
        return;
    entries_ = std::move(entries);
    places_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i)
        places_.emplace(entries_[i], static_cast<int>(i + 1));
    emit changed();
}
