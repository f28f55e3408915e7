/*
 * Reads and writes M3U text. Reading carries the length and title of an #EXTINF line over to the
 * next entry line and hands both to the collector, which resolves the path. Writing shortens a
 * path only where reading would take it back to the same file.
 */
#include "M3uFormat.h"

#include "text/AsciiCase.h"

#include "LengthText.h"
#include "text/PathText.h"
#include "text/TextLines.h"

#include <algorithm>
#include <optional>

namespace {

// The title is a view into the text being read, so it is good only as long as that text.
struct Info {
    std::optional<std::int64_t> seconds;
    std::optional<std::string_view> title;
};

bool isBlank(std::string_view line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// "#EXTINF:215 tvg-id="x, y",Artist - Title": the title follows the first comma that is not
// inside the quotes of an attribute.
Info infoOf(std::string_view line) {
    // Skips the 8 characters of "#EXTINF:", which the caller has already matched.
    const std::string_view rest = line.substr(8);
    bool quoted = false;
    size_t comma = std::string_view::npos;
    for (size_t i = 0; i < rest.size() && comma == std::string_view::npos; ++i) {
        if (rest[i] == '"')
            quoted = !quoted;
        else if (rest[i] == ',' && !quoted)
            comma = i;
    }
    Info info{LengthText::seconds(rest), std::nullopt};
    if (comma != std::string_view::npos)
        info.title = rest.substr(comma + 1);
    return info;
}

// With its final slash; empty for a bare name.
// The entry's path as the playlist holds it.
std::string written(const std::string& path, const std::string& folder) {
    // The folder's final slash keeps neighbours apart: "/m/lista/" is no prefix of
    // "/m/lista2/a.mp3".
    if (folder.empty() || !path.starts_with(folder))
        return path;
    const std::string relative = path.substr(folder.size());
    // A shortened name such as "#1.mp3" would be read back as a comment, and "C:a.mp3" as a
    // Windows path, so these keep their full path.
    if (!EntryPath::readsAsRelative(relative) || relative.front() == '#' || isBlank(relative))
        return path;
    return relative;
}

} // namespace

void M3uFormat::read(std::string_view text, EntryCollector& collector) {
    TextLines lines(text, TextLines::Breaks::Any);
    Info next;
    while (const std::optional<std::string_view> line = lines.next()) {
        if (isBlank(*line) || collector.skipLongLine(*line))
            continue;
        // The blank check above also catches empty lines, so there is a first character to look
        // at.
        if (line->front() == '#') {
            if (AsciiCase::startsWith(*line, "#EXTINF:"))
                next = infoOf(*line);
            continue;
        }
        collector.add(*line, next.title, next.seconds);
        // Without this, an entry that has no #EXTINF line would take the length and title of the
        // one before.
        next = Info{};
    }
}

std::string M3uFormat::format(const std::vector<PlaylistEntry>& entries,
                              const std::string& playlistPath) {
    const std::string folder = PathText::folderOf(playlistPath);
    std::string bytes = "#EXTM3U\n";
    for (const PlaylistEntry& entry : entries) {
        bytes += "#EXTINF:";
        // LengthText::seconds reads -1 back as no length.
        bytes += entry.seconds && *entry.seconds > 0 ? std::to_string(*entry.seconds) : "-1";
        bytes += ',';
        bytes += PathText::fileName(entry.path);
        bytes += '\n';
        bytes += written(entry.path, folder);
        bytes += '\n';
    }
    return bytes;
}
