#pragma once

#include "EntryPath.h"
#include "PlaylistContents.h"

#include <cstdint>
#include <optional>
#include <string_view>

// Gathers the entries of one playlist file as its format's reader finds them, and counts what
// it leaves out.
class EntryCollector {
public:
    EntryCollector(PlaylistContents& contents, EntryPath::Rules rules)
        : contents_(contents), rules_(std::move(rules)) {}

    // True, after counting it, when the line is too long to hold anything of use.
    bool skipLongLine(std::string_view line);

    // Adds the entry that the text names (a path ends at a zero byte; an empty one is no
    // entry), or counts why it cannot. A title that is not UTF-8 is read as old Polish text.
    void add(std::string_view text, std::optional<std::string_view> title,
             std::optional<std::int64_t> seconds);

private:
    PlaylistContents& contents_;
    EntryPath::Rules rules_;
};
