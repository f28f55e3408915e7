/*
 * Keeps undo and redo as two stacks of edits, each being the change that takes another one back. A
 * change goes to the Player through apply(), which answers its inverse; record() puts that on the
 * undo stack and empties the redo stack, while step() moves an edit from one stack to the other by
 * applying it. Positions fit only the list as it was when the step was made, so steps must be
 * taken back strictly from the newest. While editing_ is set, the playlist's own signals are
 * ignored, as the change under way records itself.
 */
#include "EditHistory.h"

#include "Player.h"

#include <algorithm>
#include <numeric>
#include <unordered_set>

namespace {

// Sets a flag for as long as it lives, also when the change throws.
class Editing {
public:
    explicit Editing(bool& flag) : flag_(flag) { flag_ = true; }
    ~Editing() { flag_ = false; }
    Editing(const Editing&) = delete;
    Editing& operator=(const Editing&) = delete;

private:
    bool& flag_;
};

bool unmoved(const Playlist::Moves& moves) {
    for (std::size_t i = 0; i < moves.size(); ++i) {
        if (moves[i] != static_cast<int>(i))
            return false;
    }
    return true;
}

// The positions of the list after a change that no entry before it came to: the entries it
// brought in.
std::vector<int> newcomers(const Playlist::Moves& moves, int size) {
    // With moves {0, 2} and a size of 4, places 0 and 2 are taken, so 1 and 3 are new. A move
    // outside the list marks no place.
    std::vector<bool> taken(static_cast<std::size_t>(size), false);
    for (const int now : moves) {
        if (now >= 0 && now < size)
            taken[static_cast<unsigned>(now)] = true;
    }
    std::vector<int> positions;
    for (int i = 0; i < size; ++i) {
        if (!taken[static_cast<unsigned>(i)])
            positions.push_back(i);
    }
    return positions;
}

} // namespace

EditHistory::EditHistory(Player& player) : player_(player), playlist_(player.playlist()) {
    connect(&playlist_, &Playlist::entriesInserted, this, &EditHistory::appended);
    connect(&playlist_, &Playlist::entriesReset, this, [this] {
        if (!editing_)
            forget();
    });
}

void EditHistory::remove(const std::vector<int>& entries) {
    make({Edit::Remove, entries, {}});
}

void EditHistory::clear() {
    std::vector<int> all(static_cast<std::size_t>(playlist_.size()));
    std::iota(all.begin(), all.end(), 0);
    remove(all);
}

// Does not go through make(), because the new order is known only once the Player has moved the
// entries. The moves it answers already are the order back, so the step is recorded as a Reorder.
void EditHistory::move(const std::vector<int>& entries, int before) {
    Playlist::Moves moves;
    {
        const Editing editing(editing_);
        moves = player_.moveEntries(entries, before);
    }
    if (!unmoved(moves))
        record(Edit{Edit::Reorder, std::move(moves), {}});
}

void EditHistory::reorder(const std::vector<int>& order) {
    make({Edit::Reorder, order, {}});
}

// The positions are gathered first and removed together: removing inside the loop would shift the
// entries behind, and would make a step of each.
int EditHistory::removeMissing() {
    std::vector<int> missing;
    for (int entry = 0; entry < playlist_.size(); ++entry) {
        if (playlist_.file(entry).state == LengthState::Missing)
            missing.push_back(entry);
    }
    remove(missing);
    return static_cast<int>(missing.size());
}

int EditHistory::removeDuplicates() {
    // Entries count as the same file when the playlist answers the same File object for them, so
    // addresses are compared. The first one met stays.
    std::unordered_set<const Playlist::File*> seen;
    std::vector<int> repeated;
    for (int entry = 0; entry < playlist_.size(); ++entry) {
        if (!seen.insert(&playlist_.file(entry)).second)
            repeated.push_back(entry);
    }
    remove(repeated);
    return static_cast<int>(repeated.size());
}

void EditHistory::undo() {
    step(undo_, redo_);
}

void EditHistory::redo() {
    step(redo_, undo_);
}

void EditHistory::forget() {
    if (undo_.empty() && redo_.empty())
        return;
    undo_.clear();
    redo_.clear();
    emit changed();
}

void EditHistory::make(Edit edit) {
    if (std::optional<Edit> back = apply(std::move(edit)))
        record(std::move(*back));
}

void EditHistory::record(Edit back) {
    keep(undo_, std::move(back));
    redo_.clear();
    emit changed();
}

// The edit leaves its stack before it is applied. If it turns out to change nothing, it goes to
// neither stack, and changed() is still due because the first one got shorter.
void EditHistory::step(std::deque<Edit>& from, std::deque<Edit>& to) {
    if (from.empty())
        return;
    Edit edit = std::move(from.back());
    from.pop_back();
    if (std::optional<Edit> back = apply(std::move(edit)))
        keep(to, std::move(*back));
    emit changed();
}

std::size_t EditHistory::held(const Edit& step) {
    return step.positions.size() + step.taken.size();
}

std::size_t EditHistory::entriesHeld() const {
    std::size_t holding = 0;
    for (const std::deque<Edit>* steps : {&undo_, &redo_})
        for (const Edit& step : *steps)
            holding += held(step);
    return holding;
}

void EditHistory::keep(std::deque<Edit>& steps, Edit edit) {
    steps.push_back(std::move(edit));
    while (steps.size() > mostSteps)
        steps.pop_front();
    // The step just kept stays; of the rest, the oldest to undo go first, then the farthest to
    // redo.
    std::size_t holding = entriesHeld();
    while (holding > mostEntriesHeld) {
        // The stack that just got a step must keep its newest, so it is trimmed only while it
        // holds more than one; the other may be emptied. After an undo, for example, undo_ can go
        // down to nothing before redo_ loses its front. When just the new step is left, the loop
        // ends even if that step alone is over the limit.
        std::deque<Edit>& trimmed = undo_.size() > (&steps == &undo_ ? 1u : 0u) ? undo_ : redo_;
        if (trimmed.size() <= (&steps == &trimmed ? 1u : 0u))
            break;
        holding -= held(trimmed.front());
        trimmed.pop_front();
    }
}

// Remove answers an Insert holding the entries taken, Insert answers a Remove of the places they
// came to, and Reorder answers another Reorder. Nothing is answered when the list did not change,
// so no empty step is kept.
std::optional<EditHistory::Edit> EditHistory::apply(Edit edit) {
    const Editing editing(editing_);
    switch (edit.kind) {
    case Edit::Remove: {
        Playlist::Taken taken;
        if (wholeList(edit.positions))
            player_.clearEntries(&taken);
        else
            player_.removeEntries(edit.positions, &taken);
        if (taken.size() == 0)
            return std::nullopt;
        return Edit{Edit::Insert, {}, std::move(taken)};
    }
    case Edit::Insert: {
        // The moves tell where the entries already in the list went. If three entries move to {0,
        // 3, 4} in a list now of five, the inserted ones are at 1 and 2, and those are what the
        // inverse removes.
        const Playlist::Moves moves = player_.insertEntries(std::move(edit.taken));
        return Edit{Edit::Remove, newcomers(moves, playlist_.size()), {}};
    }
    case Edit::Reorder: {
        // An order made for a list of another length cannot be applied, and the list is left
        // alone.
        if (static_cast<int>(edit.positions.size()) != playlist_.size())
            return std::nullopt;
        Playlist::Moves moves = player_.reorderEntries(edit.positions);
        if (unmoved(moves))
            return std::nullopt;
        // The entry that stood at i now stands at moves[i]: that is the order back.
        return Edit{Edit::Reorder, std::move(moves), {}};
    }
    }
    return std::nullopt;
}

// Counting is not enough, as positions may repeat or lie outside the list: {0, 0, 1} has three
// positions for three entries but never names 2. An empty list counts as whole.
bool EditHistory::wholeList(const std::vector<int>& positions) const {
    if (positions.size() < static_cast<std::size_t>(playlist_.size()))
        return false;
    std::vector<bool> named(static_cast<std::size_t>(playlist_.size()), false);
    for (const int position : positions) {
        if (position >= 0 && position < playlist_.size())
            named[static_cast<unsigned>(position)] = true;
    }
    return std::all_of(named.begin(), named.end(), [](bool is) { return is; });
}

// Entries added from elsewhere become a step as well: 3 entries from position 5 on are undone by
// removing 5, 6 and 7.
void EditHistory::appended(int first, int count) {
    if (editing_ || count <= 0)
        return;
    std::vector<int> added(static_cast<std::size_t>(count));
    std::iota(added.begin(), added.end(), first);
    record(Edit{Edit::Remove, std::move(added), {}});
}
