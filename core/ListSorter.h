#pragma once

#include "EntryOrder.h"
#include "InOrderWork.h"

#include <QObject>

#include <optional>
#include <vector>

class EditHistory;
class Playlist;

// Sorting the list by a column without holding the window: what the sort needs of the list is
// taken at once, the collating (a fifth of a second for 100,000 titles) runs on a thread of its
// own, and the new order comes back to the list's thread as one step to undo (EditHistory). A
// list changed meanwhile is sorted again as it is then, so that no change is lost to the sort.
//
// It also knows what the list is sorted by, until anything else changes the order, for the
// window to show on the column's header.
class ListSorter : public QObject {
    Q_OBJECT

public:
    struct Order {
        EntryOrder::Key key;
        bool descending;

        bool operator==(const Order&) const = default;
    };

    ListSorter(Playlist& playlist, EditHistory& edits);

    void sort(EntryOrder::Key key, bool descending);
    // Whether a sort asked for has yet to come in.
    bool busy() const { return asked_.has_value(); }
    // What the list is sorted by, while nothing else has changed its order since.
    const std::optional<Order>& sortedBy() const { return sortedBy_; }

signals:
    void sortedByChanged();

private:
    struct Sorted {
        long long request = 0;
        std::vector<int> order;
    };

    void start();
    void arrived(Sorted& sorted);
    void listChanged();
    void setSortedBy(std::optional<Order> order);

    Playlist& playlist_;
    EditHistory& edits_;
    std::optional<Order> asked_;
    long long requests_ = 0;  // sorts started, the last one the one that counts
    long long changes_ = 0;   // changes to the list's order seen so far
    long long startedAt_ = 0; // changes_ when the last sort started
    std::optional<Order> sortedBy_;
    bool applying_ = false;
    InOrderWork<Sorted> work_;
};
