// Feeds arbitrary bytes to the playlist readers. Our own format's reader must never crash, never
// return a path with a line feed, a zero byte or nothing in it, and what it returns must come
// back the same once written and read again. The reader of every format (told by the contents
// and by the name the first byte picks) must give only local paths no longer than a path can be,
// titles in UTF-8 and positive lengths; and what it gives must come back the same through our
// own format and through the M3U8 export. The look at a piece of a big file must never take
// one with a zero byte for text.
#include "core/formats/EntryPath.h"
#include "core/formats/M3uFormat.h"
#include "core/formats/PlaylistFormat.h"
#include "core/formats/PlaylistReader.h"
#include "text/TextEncoding.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

void checkOwnFormat(std::string_view bytes) {
    const std::vector<std::string> paths = PlaylistFormat::parse(bytes);
    for (const std::string& path : paths) {
        require(!path.empty() && path.find('\n') == std::string::npos &&
                path.find('\0') == std::string::npos && path.find('\x1A') == std::string::npos);
    }
    if (!PlaylistFormat::firstUnwritable(paths))
        require(PlaylistFormat::parse(PlaylistFormat::format(paths)) == paths);
}

void checkEntries(const PlaylistContents& contents) {
    for (const PlaylistEntry& entry : contents.entries) {
        require(!entry.path.empty() && entry.path.size() <= EntryPath::longestPath);
        require(entry.path.find('\0') == std::string::npos && !EntryPath::isUrl(entry.path));
        require(!entry.title || (!entry.title->empty() && TextEncoding::isUtf8(*entry.title)));
        require(!entry.seconds || (*entry.seconds > 0 && *entry.seconds <= INT_MAX));
    }
}

// The entries that any of our writers can hold: absolute paths without line breaks or byte 26.
std::vector<PlaylistEntry> savable(const std::vector<PlaylistEntry>& entries) {
    std::vector<PlaylistEntry> kept;
    for (const PlaylistEntry& entry : entries) {
        if (entry.path.front() == '/' && entry.path.find_first_of("\r\n\x1A") == std::string::npos)
            kept.push_back({entry.path, std::nullopt, entry.seconds});
    }
    return kept;
}

void checkRoundTrips(const std::vector<PlaylistEntry>& entries,
                     const EntryPath::FileExists& nothing) {
    std::vector<std::string> paths;
    for (const PlaylistEntry& entry : entries)
        paths.push_back(entry.path);
    const PlaylistContents own =
        PlaylistReader::read(PlaylistFormat::format(paths), "/listy/lista.pls", nothing);
    require(own.entries.size() == entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        require(own.entries[i].path == paths[i]);

    const PlaylistContents m3u8 = PlaylistReader::read(
        M3uFormat::format(entries, "/listy/lista.m3u8"), "/listy/lista.m3u8", nothing);
    require(m3u8.entries.size() == entries.size() && m3u8.skippedUrls == 0 &&
            m3u8.skippedLongLines == 0);
    for (size_t i = 0; i < entries.size(); ++i)
        require(m3u8.entries[i].path == paths[i] && m3u8.entries[i].seconds == entries[i].seconds);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkOwnFormat(bytes);
    require(!PlaylistReader::readsAsPlaylistText(bytes) || bytes.find('\0') == bytes.npos);
    if (bytes.empty())
        return 0;

    static const char* const names[] = {"/listy/lista.pls", "/listy/lista.m3u", "/listy/lista",
                                        "lista.m3u8"};
    const char* name = names[static_cast<unsigned char>(bytes.front()) % 4];
    const std::string_view text = bytes.substr(1);
    // Some names "exist", so that the choice among encodings and separators is taken too.
    const EntryPath::FileExists some = [](const std::string& path) { return path.size() % 3 == 0; };
    const EntryPath::FileExists nothing = [](const std::string&) { return false; };
    checkEntries(PlaylistReader::read(text, name, some));
    const PlaylistContents contents = PlaylistReader::read(text, name, nothing);
    checkEntries(contents);
    checkRoundTrips(savable(contents.entries), nothing);
    return 0;
}
