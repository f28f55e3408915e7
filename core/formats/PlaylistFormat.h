#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The playlist file: plain text, one full path per line, each line ended with CR LF, no header.
// Paths are bytes as the file holds them; nothing is re-encoded.
class PlaylistFormat {
public:
    // The entries of a file's bytes. A line is everything up to a line feed; a CR just before
    // the line feed belongs to the line end, any other CR to the path; a byte 26 ends the data;
    // a last line without a line end counts; a path ends at a zero byte; empty lines are skipped.
    static std::vector<std::string> parse(std::string_view bytes);

    // Each entry of parse, in order, handed over without a copy.
    static void forEachPath(std::string_view bytes,
                            const std::function<void(std::string_view)>& take);

    // The file's bytes for these entries: each path followed by CR LF.
    static std::string format(const std::vector<std::string>& paths);

    // The first entry the format cannot hold (one with a line feed or a carriage return would
    // come back as other entries), or nothing when all can be written.
    static std::optional<std::size_t> firstUnwritable(const std::vector<std::string>& paths);
};
