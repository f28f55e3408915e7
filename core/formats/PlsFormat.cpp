/*
 * Collects the numbered keys of the playlist section into a map and, once the text is used up,
 * hands the entries that have a file to the collector in the order of their numbers. Waiting for
 * the end lets a title or length stand before its file. The map holds views into the text, so no
 * value is copied here.
 */
#include "PlsFormat.h"

#include "LengthText.h"
#include "text/TextLines.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>

namespace {

struct Pending {
    std::optional<std::string_view> file;
    std::optional<std::string_view> title;
    std::optional<std::int64_t> seconds;
};

// Numbers beyond this are no entry of any real list.
constexpr std::uint64_t largestNumber = 999'999'999;

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // Setting bit 0x20 folds ASCII letters, 'F' (0x46) to 'f' (0x66). It also makes '['
               // equal '{', so the section test checks the real brackets first.
               return (x | 0x20) == (y | 0x20);
           });
}

// The number after the name in "File12"; nothing when the key is not the name and a number.
std::optional<std::uint64_t> numberAfter(std::string_view key, std::string_view name) {
    if (key.size() <= name.size() || !equalsNoCase(key.substr(0, name.size()), name))
        return std::nullopt;
    std::uint64_t number = 0;
    for (const char c : key.substr(name.size())) {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
        // Tested after each digit, so the number cannot overflow however many digits follow.
        // "File01" and "File1" both give 1, and the later line wins.
        if (number > largestNumber)
            return std::nullopt;
    }
    return number;
}

void take(std::string_view key, std::string_view value, std::map<std::uint64_t, Pending>& found) {
    if (const auto number = numberAfter(key, "file"))
        found[*number].file = value;
    else if (const auto titled = numberAfter(key, "title"))
        found[*titled].title = value;
    else if (const auto timed = numberAfter(key, "length"))
        found[*timed].seconds = LengthText::seconds(value);
}

bool isSection(std::string_view line) {
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

} // namespace

void PlsFormat::read(std::string_view text, EntryCollector& collector) {
    std::map<std::uint64_t, Pending> found;
    TextLines lines(text, TextLines::Breaks::Any);
    bool inPlaylist = false;
    while (const std::optional<std::string_view> line = lines.next()) {
        if (collector.skipLongLine(*line))
            continue;
        const std::string_view bare = TextLines::trimmed(*line);
        if (isSection(bare)) {
            // Any other section header switches reading off until the next "[playlist]".
            inPlaylist = equalsNoCase(bare, "[playlist]");
            continue;
        }
        // The first "=" splits the line, so "File1=/a=b.mp3" keeps "/a=b.mp3" as its value.
        const size_t equals = line->find('=');
        if (inPlaylist && equals != std::string_view::npos)
            take(TextLines::trimmed(line->substr(0, equals)), line->substr(equals + 1), found);
    }
    for (const auto& [number, entry] : found) {
        if (entry.file)
            collector.add(*entry.file, entry.title, entry.seconds);
    }
}
