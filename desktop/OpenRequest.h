#pragma once

#include "text/TextEncoding.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// What a start of the program asks of the player, given on its command line or handed over by
// a second start: files to open, and the choices of how it plays from then on. A choice left
// unset leaves the player's own as it is.
struct OpenRequest {
    OpenRequest() = default;
    OpenRequest(std::vector<std::string> paths, bool enqueue,
                std::optional<TextEncoding::Encoding> tagEncoding = std::nullopt,
                bool noResume = false)
        : paths(std::move(paths)), enqueue(enqueue), tagEncoding(tagEncoding), noResume(noResume) {}

    std::vector<std::string> paths; // absolute paths of media files and playlists, in order
    bool enqueue = false;           // only add them; what plays goes on playing
    // The encoding of tags' 8-bit text, from then on and kept (--kodowanie).
    std::optional<TextEncoding::Encoding> tagEncoding;
    // Long files start at their beginning, from then on and kept (--bez-wznawiania).
    bool noResume = false;

    // Whether it asks for anything but files.
    bool choosesAnything() const { return tagEncoding.has_value() || noResume; }

    bool operator==(const OpenRequest&) const = default;
};
