/*
 * Holds rows in one array and finds them by path through a hash index of slot numbers. Adding a
 * row copies its texts into blocks that never move, then appends the row and indexes it,
 * rebuilding the index when it would pass half full. Lookups rely on that limit to end, and the
 * pointers they return last only until the row array grows.
 */
#include "KnownRows.h"

#include "files/Checksum.h"

#include <algorithm>
#include <cstring>
#include <functional>

std::uint64_t KnownRows::checksum(const Row& row) noexcept {
    std::uint64_t sum = Checksum::fnv1a(row.path);
    for (const std::int64_t number :
         {row.device, row.inode, row.size, row.modified, static_cast<std::int64_t>(row.state),
          row.seconds, static_cast<std::int64_t>(row.path.size()),
          static_cast<std::int64_t>(row.tags.size())})
        sum = Checksum::fnv1a(number, sum);
    return Checksum::fnv1a(row.tags, sum);
}

// The bound on seconds comes before the multiplication, so that cannot overflow. The checksum
// leaves out the resume place, so its range is checked here: 200 seconds allow up to 200000 ms.
bool KnownRows::sound(const Row& row, std::uint64_t storedChecksum) noexcept {
    // Reading and Missing are never written: a row saying so was not written by the store.
    return (row.state == LengthState::Known || row.state == LengthState::Unreadable) &&
           row.seconds >= 0 && row.seconds <= longestSeconds && row.resumeMs >= 0 &&
           row.resumeMs <= row.seconds * 1000 && !row.path.empty() && row.size >= 0 &&
           checksum(row) == storedChecksum;
}

void KnownRows::reserve(std::size_t rows) {
    rows_.reserve(rows);
    std::size_t slotCount = 16;
    // For 100 rows this doubles 16 up to 256, the first power of two not below 200; probing masks
    // with the size minus one, so it must be a power of two.
    while (slotCount < rows * 2)
        slotCount *= 2;
    if (slotCount > slots_.size()) {
        slots_.assign(slotCount, 0);
        for (std::uint32_t row = 0; row < rows_.size(); ++row)
            placeInIndex(row);
    }
}

void KnownRows::add(const Row& row) {
    Row kept = row;
    kept.path = keep(row.path);
    kept.tags = keep(row.tags);
    rows_.push_back(kept);
    // Growing places every row again, the new one included, so only one branch may run.
    if (rows_.size() * 2 > slots_.size())
        growIndex();
    else
        placeInIndex(static_cast<std::uint32_t>(rows_.size() - 1));
}

const KnownRows::Row* KnownRows::find(std::string_view path) const {
    if (slots_.empty())
        return nullptr;
    const std::size_t mask = slots_.size() - 1;
    const std::size_t hash = std::hash<std::string_view>{}(path);
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint64_t taken = slots_[slot];
        if (taken == 0)
            return nullptr;
        if (taken >> 32 != hashTag(hash))
            continue;
        const Row& row = rows_[(taken & 0xffffffff) - 1];
        if (row.path == path)
            return &row;
    }
}

std::string_view KnownRows::keep(std::string_view text) {
    if (text.empty())
        return {};
    // A long text gets a block of its own, put before the one being filled.
    if (text.size() > blockSize / 4) {
        auto own = std::make_unique_for_overwrite<char[]>(text.size());
        std::memcpy(own.get(), text.data(), text.size());
        const std::string_view kept(own.get(), text.size());
        // The last block must stay the one being filled, since blockUsed_ counts into it.
        blocks_.insert(blocks_.empty() ? blocks_.end() : blocks_.end() - 1, std::move(own));
        return kept;
    }
    // blockUsed_ starts at blockSize, so the first short text opens a block.
    if (blockUsed_ + text.size() > blockSize) {
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(blockSize));
        blockUsed_ = 0;
    }
    char* at = blocks_.back().get() + blockUsed_;
    std::memcpy(at, text.data(), text.size());
    blockUsed_ += text.size();
    return {at, text.size()};
}

void KnownRows::placeInIndex(std::uint32_t row) {
    const std::size_t mask = slots_.size() - 1;
    const std::size_t hash = std::hash<std::string_view>{}(rows_[row].path);
    std::size_t slot = hash & mask;
    while (slots_[slot] != 0)
        slot = (slot + 1) & mask;
    slots_[slot] = static_cast<std::uint64_t>(hashTag(hash)) << 32 | (row + 1);
}

void KnownRows::growIndex() {
    reserve(std::max<std::size_t>(rows_.capacity(), rows_.size() * 2));
}
