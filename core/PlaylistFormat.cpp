/*
 * Converts between a list of paths and playlist text with one path per line. Reading accepts LF or
 * CRLF and skips empty lines; writing ends each path with CRLF.
 */
#include "PlaylistFormat.h"

#include <algorithm>

namespace {
constexpr char endOfData = 26; // Ctrl+Z
} // namespace

std::vector<std::string> PlaylistFormat::parse(std::string_view bytes) {
    // Without the mark `find` gives npos, and `substr` then keeps everything.
    bytes = bytes.substr(0, bytes.find(endOfData));
    std::vector<std::string> paths;
    while (!bytes.empty()) {
        const size_t lineFeed = bytes.find('\n');
        std::string_view line = bytes.substr(0, lineFeed);
        bytes =
            lineFeed == std::string_view::npos ? std::string_view() : bytes.substr(lineFeed + 1);
        // A CR goes only when an LF followed it; on an unfinished last line it stays part of the
        // path.
        if (lineFeed != std::string_view::npos && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        line = line.substr(0, line.find('\0'));
        if (!line.empty())
            paths.emplace_back(line);
    }
    return paths;
}

std::string PlaylistFormat::format(const std::vector<std::string>& paths) {
    std::string bytes;
    for (const std::string& path : paths) {
        bytes += path;
        bytes += "\r\n";
    }
    return bytes;
}

std::optional<std::size_t> PlaylistFormat::firstUnwritable(const std::vector<std::string>& paths) {
    const auto found = std::find_if(paths.begin(), paths.end(), [](const std::string& path) {
        // An LF inside a path would be read back as the end of a line, splitting the path in two.
        return path.find_first_of("\r\n") != std::string::npos;
    });
    if (found == paths.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - paths.begin());
}
