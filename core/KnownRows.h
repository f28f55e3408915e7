#pragma once

#include "Playlist.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// Every row of the store of what was read of files (KnownFiles), found by path: the snapshot an
// intake looks its files up in. The paths and tag texts lie in a few large blocks and the rows in
// one array, so that 100,000 rows cost a handful of allocations, not three for each row, and are
// read in a fraction of the time. Filled by one thread, then read by any.
class KnownRows {
public:
    struct Row {
        std::int64_t device = 0, inode = 0, size = 0, modified = 0, seen = 0;
        LengthState state = LengthState::Known;
        std::int64_t seconds = 0, resumeMs = 0;
        std::string_view path;
        std::string_view tags; // as FileTags::lines() wrote them
    };

    // The checksum written with a row: over what was read of the file and its version (the path,
    // device, inode, size, modification time, state, seconds and tags), not over the day it was
    // seen nor the place to resume from, which change on their own.
    [[gnu::pure]] static std::uint64_t checksum(const Row& row) noexcept;
    // Whether a row read back is one the store wrote: its checksum holds, and what it says makes
    // sense for a file read (known or unreadable, of a sensible number of seconds; a place to
    // resume within it). A row that is not is dropped, and its file read again.
    [[gnu::pure]] static bool sound(const Row& row, std::uint64_t storedChecksum) noexcept;

    // Longer than any media file: a length past it is damage.
    static constexpr std::int64_t longestSeconds = 366LL * 24 * 3600;

    void reserve(std::size_t rows);
    // Copies the row's path and tags in. Each path once: they are the store's key.
    void add(const Row& row);
    // The row of the path; null when there is none.
    const Row* find(std::string_view path) const;
    std::size_t size() const { return rows_.size(); }

private:
    std::string_view keep(std::string_view text);
    void placeInIndex(std::uint32_t row);
    void growIndex();

    static constexpr std::size_t blockSize = 1 << 20;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t blockUsed_ = blockSize;
    std::vector<Row> rows_;
    // Open addressing, at most half full: each slot holds a row's number plus one (0 when
    // free) and, above it, the high half of its path's hash, so that a probe seldom has to
    // compare paths.
    std::vector<std::uint64_t> slots_;
    static std::uint32_t hashTag(std::size_t hash) {
        return static_cast<std::uint32_t>(hash >> 32);
    }
};
