#pragma once

#include "Playlist.h"

#include <QObject>

#include <unordered_map>
#include <vector>

// The entries the user asked to hear next ("Odtwórz jako następny"), in the order asked: they
// play one by one before the list goes on from its current entry. Each entry is queued once;
// the queue follows the list's changes, and an entry that leaves the list leaves the queue.
class PlayQueue : public QObject {
    Q_OBJECT

public:
    bool empty() const { return entries_.empty(); }
    int size() const { return static_cast<int>(entries_.size()); }
    const std::vector<int>& entries() const { return entries_; }
    // The entry that plays next, -1 when none is queued.
    int first() const { return entries_.empty() ? -1 : entries_.front(); }
    // The entry's place in the queue, from 1; 0 when it is not queued.
    int placeOf(int entry) const;

    // Queues the entries after those queued already, in the order given; entries queued already
    // keep their place, negative ones are passed over.
    void add(const std::vector<int>& entries);
    void remove(const std::vector<int>& entries);
    // Takes the first entry off the queue; -1 when none is queued.
    int takeFirst();
    void clear();
    // The list changed (Playlist::Moves): each entry goes where its entry went, or away.
    void follow(const Playlist::Moves& moves);

signals:
    void changed();

private:
    void replace(std::vector<int> entries);

    std::vector<int> entries_;
    std::unordered_map<int, int> places_; // entry → place from 1
};
