#pragma once

#include "Playlist.h"

#include <QObject>

#include <deque>
#include <optional>
#include <vector>

class Player;

// The user's changes to the list, each of which can be undone and redone: removals (a clear of
// 100,000 entries among them, as one step), moves, new orders (sorts), and entries added from
// anywhere. The windows change the list through here; the changes go through the Player, so that
// the current and the playing entry keep their places as with any other change.
//
// Each step keeps what takes it back, by position: entries removed keep their files as they were
// (Playlist::Taken), so that undoing a clear reads no length again and copies nothing. A change to
// the list that did not come through here (nor as an append) leaves the positions meaningless, and
// the steps are forgotten.
class EditHistory : public QObject {
    Q_OBJECT

public:
    explicit EditHistory(Player& player);

    void remove(const std::vector<int>& entries);
    void clear();
    void move(const std::vector<int>& entries, int before);
    // The list in a new order (Playlist::reorder), as a sort gives it (ListSorter).
    void reorder(const std::vector<int>& order);
    // The entries whose file was not found ("brak pliku"); how many left.
    int removeMissing();
    // Every entry naming a file that an entry before it names; how many left.
    int removeDuplicates();

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    void undo();
    void redo();
    // No step to undo or redo from here on: the start's own list is not the user's change.
    void forget();

    static constexpr std::size_t mostSteps = 100;
    // What the steps to undo and to redo may hold together, in entries and positions: past it
    // the oldest changes go first, then the farthest to redo; the newest step stays, however
    // much it holds. Entries removed are held whole, as the list held them, so a few large
    // steps are bounded as many small ones are.
    static constexpr std::size_t mostEntriesHeld = 1'000'000;
    // What the steps hold now, as counted against mostEntriesHeld.
    std::size_t entriesHeld() const;

signals:
    // What can be undone or redone changed.
    void changed();

private:
    struct Edit {
        enum Kind { Remove, Insert, Reorder };
        Kind kind = Remove;
        std::vector<int> positions; // Remove: the entries; Reorder: the order
        Playlist::Taken taken;      // Insert
    };

    // Makes the change and answers the one that takes it back; nothing for no change.
    std::optional<Edit> apply(Edit edit);
    void make(Edit edit);
    bool wholeList(const std::vector<int>& positions) const;
    // A change made: the step that takes it back is kept, and nothing is left to redo.
    void record(Edit back);
    void step(std::deque<Edit>& from, std::deque<Edit>& to);
    void keep(std::deque<Edit>& steps, Edit edit);
    static std::size_t held(const Edit& step);
    void appended(int first, int count);

    Player& player_;
    Playlist& playlist_;
    std::deque<Edit> undo_;
    std::deque<Edit> redo_;
    bool editing_ = false;
};
