/*
 * Settles which format a playlist's bytes are in, then has that format's reader pass the entries
 * to one collector built around the contents to be returned. The first non-blank line decides
 * before the file name does, and the player's own format takes whatever is left. A separate check
 * judges a loose piece of a file by its bytes and line lengths alone.
 */
#include "PlaylistReader.h"

#include "EntryCollector.h"
#include "M3uFormat.h"
#include "PlaylistFormat.h"
#include "PlsFormat.h"
#include "text/AsciiCase.h"
#include "text/PathText.h"
#include "text/TextLines.h"

#include <algorithm>

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

std::string_view withoutByteOrderMark(std::string_view bytes) {
    if (bytes.starts_with(byteOrderMark))
        bytes.remove_prefix(byteOrderMark.size());
    return bytes;
}

std::string_view firstNonBlankLine(std::string_view text) {
    TextLines lines(text, TextLines::Breaks::Any);
    while (const std::optional<std::string_view> line = lines.next()) {
        const std::string_view bare = TextLines::trimmed(*line);
        if (!bare.empty())
            return bare;
    }
    return {};
}

// With its final slash; empty for a bare name.
void readOwn(std::string_view text, EntryCollector& collector) {
    PlaylistFormat::forEachPath(text, [&](std::string_view path) {
        if (!collector.skipLongLine(path))
            collector.add(path, std::nullopt, std::nullopt);
    });
}

} // namespace

PlaylistKind PlaylistReader::kindOf(std::string_view bytes, const std::string& playlistPath) {
    // Sixteen bytes are enough for both tests and spare lowering a long line. "[playlist]" has
    // ten, so "[playlist] x" still differs from it and is not PLS.
    const std::string first =
        AsciiCase::lowered(firstNonBlankLine(withoutByteOrderMark(bytes)).substr(0, 16));
    if (first.starts_with("#extm3u"))
        return PlaylistKind::M3u;
    if (first == "[playlist]")
        return PlaylistKind::Pls;
    const std::string ending = AsciiCase::lowered(PathText::extension(playlistPath));
    if (ending == ".m3u" || ending == ".m3u8")
        return PlaylistKind::M3u;
    return PlaylistKind::Own;
}

PlaylistContents PlaylistReader::read(std::string_view bytes, const std::string& playlistPath,
                                      const EntryPath::FileExists& exists) {
    PlaylistContents contents;
    contents.kind = kindOf(bytes, playlistPath);
    const bool own = contents.kind == PlaylistKind::Own;
    // Own lists get no folder, as their paths stand as written. The collector is given the address
    // of exists, which outlives it here.
    EntryCollector collector(
        contents, {own ? std::string() : PathText::folderOf(playlistPath), !own, &exists});
    // kindOf stripped only its own view; left in, the mark would become part of the first line.
    const std::string_view text = withoutByteOrderMark(bytes);
    switch (contents.kind) {
    case PlaylistKind::Own:
        readOwn(text, collector);
        break;
    case PlaylistKind::M3u:
        M3uFormat::read(text, collector);
        break;
    case PlaylistKind::Pls:
        PlsFormat::read(text, collector);
        break;
    }
    return contents;
}

bool PlaylistReader::readsAsPlaylistText(std::string_view piece) {
    // The control bytes that text does not hold; tab, the line breaks, form feed, bell,
    // backspace, escape and the end of data of old lists (byte 26) may stand in one.
    const auto binary = [](char byte) {
        // Where char is signed, a UTF-8 byte such as 0xC5 would be negative and count as binary
        // without this cast.
        const auto value = static_cast<unsigned char>(byte);
        return value <= 0x06 || (value >= 0x0E && value <= 0x1F && value != 0x1A && value != 0x1B);
    };
    if (std::any_of(piece.begin(), piece.end(), binary))
        return false;
    std::size_t lineStart = 0;
    while (lineStart < piece.size()) {
        std::size_t lineEnd = piece.find_first_of("\r\n", lineStart);
        if (lineEnd == std::string_view::npos)
            lineEnd = piece.size();
        // CR LF yields an empty run between its two bytes, which passes.
        if (lineEnd - lineStart > EntryPath::longestLine)
            return false;
        lineStart = lineEnd + 1;
    }
    return true;
}
