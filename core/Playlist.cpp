/*
 * Keeps the list's rows as pointers into a table with one record for each path, so rows naming the
 * same file share its title, length and tags. Rows coming in go through listed and use, rows
 * leaving through release, and these keep the use counts, the rows still being read and the total
 * length in step. Paths to read gather in requests_ until takeLengthRequests collects them, and
 * setLengths brings the results back. Methods that move rows answer with where each old row went.
 * Signals go out once the rows and sums agree again, so a listener may read the list at once.
 */
#include "Playlist.h"

#include "SearchText.h"
#include "text/PathText.h"

#include <algorithm>
#include <stdexcept>

namespace {

// What find-as-you-type looks through for a file: its name in the list, its file name, and the
// title, artist and album of its tags, folded, a line each so that no word spans two of them.
std::string searchKeyOf(const std::string& path, const Playlist::File& file) {
    // A file "/m/a.mp3" titled "Song" gets the lines "Song" and "a.mp3" before folding; without a
    // title it gets the file name once.
    std::string key = SearchText::fold(file.title.empty() ? PathText::fileName(path) : file.title);
    if (!file.title.empty()) {
        key += '\n';
        key += SearchText::fold(PathText::fileName(path));
    }
    // Tags are null until a read brings some, so this key has to be built again whenever the title
    // or the tags change.
    if (file.tags) {
        for (const std::string* text : {&file.tags->title, &file.tags->artist, &file.tags->album}) {
            if (text->empty())
                continue;
            key += '\n';
            key += SearchText::fold(*text);
        }
    }
    return key;
}

} // namespace

const std::string& Playlist::at(int i) const {
    // Compared as unsigned, so a negative position is out of range as well.
    if (static_cast<unsigned>(i) >= static_cast<unsigned>(entries_.size()))
        throw std::out_of_range("Playlist::at: position " + std::to_string(i) + " of " +
                                std::to_string(entries_.size()));
    return entries_[static_cast<unsigned>(i)]->first;
}

const Playlist::File& Playlist::file(int i) const {
    // Called for its range check alone: it throws before the unchecked indexing below.
    at(i);
    return entries_[static_cast<unsigned>(i)]->second;
}

std::vector<std::string> Playlist::paths() const {
    std::vector<std::string> all;
    all.reserve(entries_.size());
    for (const Entry entry : entries_)
        all.push_back(entry->first);
    return all;
}

// Finds the path's record or makes one, without counting a row: the caller follows with use. Only
// a new record asks for a read, so a path added a hundred times is requested once. The pointer
// stays good while the table grows, since its nodes do not move.
Playlist::Entry Playlist::listed(const std::string& path) {
    auto [found, isNew] = files_.try_emplace(path);
    if (isNew) {
        found->second.searchKey = searchKeyOf(path, found->second);
        requests_.push_back(path);
    }
    return &*found;
}

// Counts one more row for the file. Both sums count rows, not files: a known length of 200 seconds
// on three rows adds 600 to total_. A missing file adds to neither.
void Playlist::use(Entry entry) {
    File& file = entry->second;
    ++file.uses;
    if (file.state == LengthState::Reading)
        ++reading_;
    else if (file.state == LengthState::Known)
        total_ += file.seconds;
}

// Undoes one use, and answers true when the caller is to take the record out of files_.
bool Playlist::release(Entry entry) {
    File& file = entry->second;
    if (file.state == LengthState::Reading)
        --reading_;
    else if (file.state == LengthState::Known)
        total_ -= file.seconds;
    // One still being read stays until its length comes in.
    return --file.uses == 0 && file.state != LengthState::Reading;
}

int Playlist::append(const std::vector<std::string>& paths) {
    static const std::string untitled;
    return append(
        paths.size(), [&](std::size_t i) -> const std::string& { return paths[i]; },
        [&](std::size_t) -> const std::string& { return untitled; });
}

int Playlist::append(const std::vector<Incoming>& entries) {
    return append(
        entries.size(), [&](std::size_t i) -> const std::string& { return entries[i].path; },
        [&](std::size_t i) -> const std::string& { return entries[i].title; });
}

// The other two appends end here. Texts are asked for by index, so a caller need not build a
// second list of them. Returns the position of the first new row; for a count of 0 that is the
// list's size, and no signal goes out.
int Playlist::append(std::size_t count, const TextAt& pathAt, const TextAt& titleAt) {
    const int first = size();
    if (count == 0)
        return first;
    // lengthsRequested is told only when requests_ goes from empty to filled. While earlier
    // requests still wait, the new ones are collected together with them.
    const bool wereRequests = !requests_.empty();
    const std::int64_t totalBefore = total_;
    // Grown by half again or more, never to the exact need, so that many small appends cost
    // no more in all than one big one.
    const std::size_t needed = entries_.size() + count;
    // With 100 rows in a capacity of 100, one more row reserves 150, so the next 49 single rows
    // need no new memory.
    if (needed > entries_.capacity())
        entries_.reserve(std::max(needed, entries_.capacity() + entries_.capacity() / 2));
    bool titled = false;
    for (std::size_t i = 0; i < count; ++i) {
        const Entry entry = listed(pathAt(i));
        // A title names a file new to the list: the entries already naming it keep the name
        // they show, whether the user gave it or another playlist did.
        const bool newToTheList = entry->second.uses == 0;
        // Comes after the look at uses, which it raises. When one batch names a new path twice,
        // the second row finds uses at 1 and its title is passed over.
        use(entry);
        entries_.push_back(entry);
        if (const std::string& title = titleAt(i);
            newToTheList && !title.empty() && title != entry->second.title) {
            entry->second.title = title;
            entry->second.searchKey = searchKeyOf(entry->first, entry->second);
            titled = true;
        }
    }
    emit entriesInserted(first, static_cast<int>(count));
    // A title may name a file that other rows show already.
    if (titled)
        emit filesChanged();
    if (total_ != totalBefore)
        emit totalChanged();
    if (!wereRequests && !requests_.empty())
        emit lengthsRequested();
    return first;
}

namespace {

// Moves is indexed by old position and holds the new one; here each row maps to itself.
Playlist::Moves unmoved(std::size_t size) {
    Playlist::Moves moves(size);
    for (std::size_t i = 0; i < size; ++i)
        moves[i] = static_cast<int>(i);
    return moves;
}

// Sorted, without duplicates or positions outside 0 to size - 1.
std::vector<int> validPositions(std::vector<int> positions, int size) {
    // For a size of 5, the positions 4, 2, 2, -1 and 9 come out as 2 and 4. Sorting has to come
    // before unique, which drops only neighbouring duplicates.
    std::erase_if(positions, [size](int p) { return p < 0 || p >= size; });
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

} // namespace

Playlist::Moves Playlist::remove(std::vector<int> positions, Taken* taken) {
    positions = validPositions(std::move(positions), size());
    // Emptied even when nothing is removed, so that the caller never puts back rows of an earlier
    // removal.
    if (taken)
        *taken = Taken{};
    if (positions.empty())
        return unmoved(entries_.size());
    // Has to run before the loop below, which takes records out of the table that the note points
    // to.
    if (taken)
        takeNote(positions, *taken);
    // Rows that leave keep the -1. Removing positions 1 and 3 of five rows gives 0, -1, 1, -1, 2.
    Moves moves(entries_.size(), -1);
    std::vector<bool> gone(entries_.size(), false);
    for (const int position : positions)
        gone[static_cast<unsigned>(position)] = true;
    const std::int64_t totalBefore = total_;
    std::vector<Entry> kept;
    kept.reserve(entries_.size() - positions.size());
    std::size_t removed = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry entry = entries_[i];
        if (!gone[i]) {
            moves[i] = static_cast<int>(kept.size());
            kept.push_back(entry);
            continue;
        }
        // Counts the removed rows in list order. The positions are sorted, so this number is also
        // the row's index in fileOf_.
        const std::size_t taking = removed++;
        if (!release(entry))
            continue;
        // The whole node moves over with its title, tags and length, so putting it back needs no
        // new read.
        if (taken)
            taken->files_[taken->fileOf_[taking]].node = files_.extract(entry->first);
        else
            files_.erase(entry->first);
    }
    if (taken) {
        // Files still listed are found again by their paths.
        for (Taken::TakenFile& file : taken->files_) {
            if (file.node.empty())
                file.path = file.listed->first;
            // The pointer serves this call only: the record may leave the table later while the
            // Taken is still kept.
            file.listed = nullptr;
        }
    }
    // Until here entries_ may point to records already gone, so no signal may go out earlier.
    entries_ = std::move(kept);
    emit entriesReset();
    if (total_ != totalBefore)
        emit totalChanged();
    return moves;
}

// Writes down what insert needs: the old positions, the distinct files, and for each position the
// index of its file. If rows 0, 2 and 5 name X, Y and X, files_ gets two items and the first and
// third index are equal.
void Playlist::takeNote(const std::vector<int>& positions, Taken& taken) const {
    // Each file once: found among the distinct ones by its address.
    std::vector<Entry> distinct;
    distinct.reserve(positions.size());
    for (const int position : positions)
        distinct.push_back(entries_[static_cast<unsigned>(position)]);
    // Sorted by address, so that the binary search below finds each row's file quickly even in a
    // large removal.
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    taken.positions_ = positions;
    taken.fileOf_.reserve(positions.size());
    for (const int position : positions) {
        const Entry entry = entries_[static_cast<unsigned>(position)];
        taken.fileOf_.push_back(static_cast<std::uint32_t>(
            std::lower_bound(distinct.begin(), distinct.end(), entry) - distinct.begin()));
    }
    taken.files_.resize(distinct.size());
    for (std::size_t i = 0; i < distinct.size(); ++i)
        taken.files_[i].listed = distinct[i];
}

// Puts the chosen rows, in their list order, in front of the row that stood at `before`; the
// list's size means the end. Moving row 0 of four before 3 gives the order 1, 2, 0, 3 and the
// moves 2, 0, 1, 3. The same rows stay, so uses and sums are left alone.
Playlist::Moves Playlist::move(std::vector<int> positions, int before) {
    positions = validPositions(std::move(positions), size());
    before = std::clamp(before, 0, size());
    std::vector<bool> moving(entries_.size(), false);
    for (const int position : positions)
        moving[static_cast<unsigned>(position)] = true;
    std::vector<int> order; // old positions in their new order
    order.reserve(entries_.size());
    // Runs one step past the last row, so that a `before` equal to the size is met too.
    for (int i = 0; i <= size(); ++i) {
        if (i == before)
            order.insert(order.end(), positions.begin(), positions.end());
        if (i < size() && !moving[static_cast<unsigned>(i)])
            order.push_back(i);
    }
    Moves moves(entries_.size());
    std::vector<Entry> reordered(entries_.size());
    for (std::size_t now = 0; now < order.size(); ++now) {
        moves[static_cast<unsigned>(order[now])] = static_cast<int>(now);
        reordered[now] = entries_[static_cast<unsigned>(order[now])];
    }
    entries_ = std::move(reordered);
    if (!positions.empty())
        emit entriesReset();
    return moves;
}

Playlist::Moves Playlist::clear(Taken* taken) {
    std::vector<int> all(entries_.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<int>(i);
    // Goes through remove, so that the counts, the table and the Taken are handled in one place.
    return remove(std::move(all), taken);
}

// First brings the files back into the table, then merges their rows with the present ones. The
// old positions are ascending, as remove noted them, and the merge relies on that.
Playlist::Moves Playlist::insert(Taken taken) {
    if (taken.size() == 0)
        return unmoved(entries_.size());
    const bool wereRequests = !requests_.empty();
    const std::int64_t totalBefore = total_;
    std::vector<Entry> files;
    files.reserve(taken.files_.size());
    for (Taken::TakenFile& file : taken.files_) {
        // Without a node the file stayed in the table at the removal. If it has left since, listed
        // makes a new record and asks for its read.
        if (file.node.empty()) {
            files.push_back(listed(file.path));
            continue;
        }
        // Listed again meanwhile: as it is now.
        const auto back = files_.insert(std::move(file.node));
        // Points to the record in the table either way: the node just put back, or the one already
        // there for that path, which wins. A node needs no request, since release lets go of none
        // still being read.
        files.push_back(&*back.position);
    }
    Moves moves(entries_.size());
    std::vector<Entry> merged;
    merged.reserve(entries_.size() + taken.size());
    std::size_t old = 0;
    std::size_t back = 0;
    while (old < entries_.size() || back < taken.size()) {
        // A row comes back once the merged list has reached its old position, or when no present
        // rows are left. With A and C listed and B taken from 1, A goes to 0, B to 1 and C to 2,
        // so the moves are 0, 2. In a list grown shorter, rows from further down go to the end in
        // their order. The max keeps a negative position from turning into a huge unsigned one.
        const bool backHere =
            back < taken.size() &&
            (old == entries_.size() ||
             static_cast<std::size_t>(std::max(taken.positions_[back], 0)) <= merged.size());
        if (backHere) {
            const Entry entry = files[taken.fileOf_[back++]];
            use(entry);
            merged.push_back(entry);
        } else {
            moves[old] = static_cast<int>(merged.size());
            merged.push_back(entries_[old++]);
        }
    }
    entries_ = std::move(merged);
    emit entriesReset();
    if (total_ != totalBefore)
        emit totalChanged();
    if (!wereRequests && !requests_.empty())
        emit lengthsRequested();
    return moves;
}

// Takes the old position for each new place and answers the inverse: the order 2, 0, 1 gives the
// moves 1, 2, 0.
Playlist::Moves Playlist::reorder(const std::vector<int>& order) {
    if (order.size() != entries_.size())
        throw std::invalid_argument("Playlist::reorder: " + std::to_string(order.size()) +
                                    " positions for " + std::to_string(entries_.size()));
    Moves moves(entries_.size(), -1);
    std::vector<Entry> reordered(entries_.size());
    for (std::size_t now = 0; now < order.size(); ++now) {
        const int old = order[now];
        // A move already set means the position came twice. With the sizes equal, refusing repeats
        // also proves that no row is left out. entries_ is untouched so far, so a throw leaves the
        // list as it was.
        if (old < 0 || old >= size() || moves[static_cast<unsigned>(old)] >= 0)
            throw std::invalid_argument("Playlist::reorder: position " + std::to_string(old) +
                                        " out of place");
        moves[static_cast<unsigned>(old)] = static_cast<int>(now);
        reordered[now] = entries_[static_cast<unsigned>(old)];
    }
    entries_ = std::move(reordered);
    if (!entries_.empty())
        emit entriesReset();
    return moves;
}

void Playlist::setLengths(const std::vector<Length>& lengths) {
    const std::int64_t totalBefore = total_;
    bool changed = false;
    for (const Length& length : lengths) {
        const auto found = files_.find(length.path);
        // A result is taken only by a record still waiting for one; a file marked missing
        // meanwhile stays so.
        if (found == files_.end() || found->second.state != LengthState::Reading)
            continue;
        File& file = found->second;
        if (file.uses == 0) {
            files_.erase(found); // every entry naming it went while it was read
            continue;
        }
        file.state = length.state;
        // Kept at 0 for a state other than known, so that the sums can multiply seconds by uses
        // without looking at the state.
        file.seconds =
            length.state == LengthState::Known ? std::max<std::int64_t>(length.seconds, 0) : 0;
        file.tags = length.tags;
        file.heldTags = length.heldTags;
        file.searchKey = searchKeyOf(found->first, file);
        // Each row naming the file was counted as being read: on three rows, a length of 200
        // seconds takes 3 from reading_ and adds 600 to total_.
        reading_ -= file.uses;
        total_ += file.seconds * file.uses;
        changed = true;
    }
    if (changed)
        emit filesChanged();
    if (total_ != totalBefore)
        emit totalChanged();
}

// Visits each listed file once, however many rows name it, in the table's order. A record kept
// only until its read comes back is passed over. The visit must not remove files, since the loop
// stands on the table itself.
void Playlist::forEachFile(
    const std::function<void(const std::string& path, const File& file)>& visit) const {
    for (const auto& [path, file] : files_) {
        if (file.uses > 0)
            visit(path, file);
    }
}

void Playlist::markMissing(const std::vector<std::string>& paths) {
    const std::int64_t totalBefore = total_;
    bool changed = false;
    for (const std::string& path : paths) {
        const auto found = files_.find(path);
        // A record without rows has to stay in the reading state, because setLengths drops it when
        // its result comes.
        if (found == files_.end() || found->second.uses == 0 ||
            found->second.state == LengthState::Missing)
            continue;
        File& file = found->second;
        if (file.state == LengthState::Reading)
            reading_ -= file.uses;
        // Has to come before seconds is cleared, or total_ would keep the old length.
        total_ -= file.seconds * file.uses; // 0 unless known
        file.state = LengthState::Missing;
        file.seconds = 0;
        changed = true;
    }
    if (changed)
        emit filesChanged();
    if (total_ != totalBefore)
        emit totalChanged();
}

void Playlist::readAgain(const std::vector<std::string>& paths) {
    const bool wereRequests = !requests_.empty();
    bool changed = false;
    for (const std::string& path : paths) {
        const auto found = files_.find(path);
        // Only a listed file marked missing goes back to being read. Its seconds are already 0, so
        // total_ does not change.
        if (found == files_.end() || found->second.uses == 0 ||
            found->second.state != LengthState::Missing)
            continue;
        found->second.state = LengthState::Reading;
        reading_ += found->second.uses;
        requests_.push_back(path);
        changed = true;
    }
    if (changed)
        emit filesChanged();
    if (!wereRequests && !requests_.empty())
        emit lengthsRequested();
}

// Decodes from heldTags, not from the tags shown, so that repeated changes of the encoding do not
// build on one another. Files without heldTags keep the tags they have.
void Playlist::decodeTagsAgain(const std::function<FileTags(const FileTags&)>& decode) {
    bool changed = false;
    for (auto& [path, file] : files_) {
        if (!file.heldTags)
            continue;
        file.tags = std::make_shared<const FileTags>(decode(*file.heldTags));
        file.searchKey = searchKeyOf(path, file);
        changed = true;
    }
    if (changed)
        emit filesChanged();
}

// The title belongs to the file, so it changes on every row naming the same path. An empty one
// makes the search key start with the file name again.
void Playlist::setTitle(int i, const std::string& title) {
    at(i);
    const Entry entry = entries_[static_cast<unsigned>(i)];
    entry->second.title = title;
    entry->second.searchKey = searchKeyOf(entry->first, entry->second);
    emit filesChanged();
}

// Hands over the waiting paths and leaves none, so the next path to read brings lengthsRequested
// again.
std::vector<std::string> Playlist::takeLengthRequests() {
    return std::exchange(requests_, {});
}
