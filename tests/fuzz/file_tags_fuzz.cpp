// Feeds arbitrary bytes to the readers of a file's tags that are ours: the engine's lines as the
// program reads them back (FileTags::fromLines, also from the store of what was read) and the
// ID3v2 frames marked ISO 8859-1 at the start of a file (Id3Latin1Texts). Lines give texts on one
// line each, no longer than the longest kept, which come back the same once written and read
// again; the frames give Latin-1 readings in UTF-8, each past ASCII, and only texts past ASCII are
// marked as one.
#include "engine/FileTags.h"
#include "engine/Id3Latin1Texts.h"
#include "text/TextEncoding.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

bool pastAscii(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

void checkLines(std::string_view bytes) {
    const FileTags tags = FileTags::fromLines(bytes);
    for (const FileTags::Text text : FileTags::texts()) {
        const std::string& value = tags.*text;
        require(value.size() <= FileTags::longestText);
        require(value.find_first_of(std::string_view("\t\n\r\0", 4)) == std::string::npos);
        require(!tags.isLatin1Reading(text) || !value.empty());
    }
    require(FileTags::fromLines(tags.lines()) == tags);
}

void checkId3(std::string_view bytes) {
    const std::vector<std::string> readings =
        Id3Latin1Texts::read([&](std::uint64_t offset, unsigned char* into, std::size_t size) {
            if (offset >= bytes.size())
                return std::size_t{0};
            const std::size_t got = std::min<std::uint64_t>(size, bytes.size() - offset);
            std::memcpy(into, bytes.data() + offset, got);
            return got;
        });
    for (const std::string& reading : readings)
        require(TextEncoding::isUtf8(reading) && pastAscii(reading));
    // The readings marked in tags that hold them, and in tags that hold other texts.
    FileTags tags;
    tags.title = readings.empty() ? std::string(bytes.substr(0, 40))
                                  : std::string(FileTags::cut(readings.front()));
    tags.artist = "Plain";
    tags.album = readings.empty() ? "Señor" : readings.back();
    tags.markLatin1Readings(readings);
    for (const FileTags::Text text : FileTags::texts())
        require(!tags.isLatin1Reading(text) || pastAscii(tags.*text));
    require(tags.isLatin1Reading(&FileTags::title) == (!readings.empty()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkLines(bytes);
    checkId3(bytes);
    return 0;
}
