#pragma once

#include <cstdint>
#include <optional>
#include <string>

// One entry of a playlist file: the local file it names and what the file said about it.
struct PlaylistEntry {
    std::string path;                    // bytes of a local path, as the file system has them
    std::optional<std::string> title;    // UTF-8, as another player showed it
    std::optional<std::int64_t> seconds; // the length another player stated; positive

    bool operator==(const PlaylistEntry&) const = default;
};
