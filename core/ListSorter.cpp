/*
 * Numbers each sort as a request: start() hands a snapshot of the keys to a worker, and arrived()
 * applies the result through EditHistory only if it is the latest request and no change was
 * counted since. The playlist's signals do that counting, so the sorter's own reordering has to be
 * told apart from other changes.
 */
#include "ListSorter.h"

#include "EditHistory.h"
#include "LengthReader.h"
#include "Playlist.h"

ListSorter::ListSorter(Playlist& playlist, EditHistory& edits)
    : playlist_(playlist), edits_(edits), work_(this, [this](Sorted& sorted) { arrived(sorted); }) {
    connect(&playlist_, &Playlist::entriesInserted, this, &ListSorter::listChanged);
    connect(&playlist_, &Playlist::entriesReset, this, &ListSorter::listChanged);
}

void ListSorter::sort(EntryOrder::Key key, bool descending) {
    asked_ = Order{key, descending};
    start();
}

void ListSorter::start() {
    const long long request = ++requests_;
    startedAt_ = changes_;
    work_.run([snapshot = EntryOrder::snapshot(playlist_, asked_->key),
               descending = asked_->descending, request] {
        // The window is drawn first, while the collating takes its fifth of a second.
        LengthReader::yieldToTheWindow();
        return Sorted{request, EntryOrder::order(snapshot, descending)};
    });
}

void ListSorter::arrived(Sorted& sorted) {
    if (sorted.request != requests_ || !asked_)
        return; // another sort was asked for since
    if (changes_ != startedAt_) {
        // asked_ is still set, so a fresh snapshot is taken with the same key under a new request
        // number.
        start(); // the list is not the one that was sorted
        return;
    }
    const Order order = *asked_;
    asked_.reset();
    // While set, listChanged() ignores signals; left set after an exception, it would hide later
    // changes.
    applying_ = true;
    try {
        edits_.reorder(sorted.order);
    } catch (...) {
        applying_ = false;
        throw;
    }
    applying_ = false;
    setSortedBy(order);
}

void ListSorter::listChanged() {
    if (applying_)
        return;
    ++changes_;
    setSortedBy(std::nullopt);
}

void ListSorter::setSortedBy(std::optional<Order> order) {
    if (sortedBy_ == order)
        return;
    sortedBy_ = order;
    emit sortedByChanged();
}
