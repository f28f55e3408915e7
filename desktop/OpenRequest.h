#pragma once

#include <string>
#include <vector>

// Files the player is asked to open from outside: given on its command line, or handed over by
// a second start.
struct OpenRequest {
    std::vector<std::string> paths; // absolute paths of media files and playlists, in order
    bool enqueue = false;           // only add them; what plays goes on playing

    bool operator==(const OpenRequest&) const = default;
};
