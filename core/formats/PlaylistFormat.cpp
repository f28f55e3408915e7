/*
 * Reads and writes the player's own list, one path per line. Both ways of reading share one walk
 * over the lines, which hands out views into the bytes; parse copies them, and other callers must
 * do so if they keep a path longer than the bytes.
 */
#include "PlaylistFormat.h"

#include "text/TextLines.h"

#include <algorithm>

namespace {
constexpr char endOfData = 26; // Ctrl+Z
} // namespace

std::vector<std::string> PlaylistFormat::parse(std::string_view bytes) {
    std::vector<std::string> paths;
    forEachPath(bytes, [&](std::string_view path) { paths.emplace_back(path); });
    return paths;
}

void PlaylistFormat::forEachPath(std::string_view bytes,
                                 const std::function<void(std::string_view)>& take) {
    // Whatever follows the first Ctrl+Z is ignored; without one, find gives npos and the whole
    // text is read.
    TextLines lines(bytes.substr(0, bytes.find(endOfData)), TextLines::Breaks::LineFeed);
    while (const std::optional<std::string_view> line = lines.next()) {
        const std::string_view path = line->substr(0, line->find('\0'));
        if (!path.empty())
            take(path);
    }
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
        // A path holding a line break would not come back as one line.
        return path.find_first_of("\r\n") != std::string::npos;
    });
    if (found == paths.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - paths.begin());
}
