/*
 * Writes tags as lines of name, tab and value, and reads them back. The names array and texts()
 * run in the same order, and a text's place there is also its bit in latin1Readings, so the three
 * have to change together. lines() and fromLines() both pass values through oneLine(), which cuts
 * them and removes the separators.
 */
#include "FileTags.h"

#include "text/TextEncoding.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// "disc" is fifth here as in texts(), although the struct declares disc after coverInside.
constexpr std::array<std::string_view, 7> names{"title", "artist", "album", "track",
                                                "disc",  "year",   "genre"};

constexpr std::string_view coverName = "cover";
constexpr std::string_view latin1Name = "latin1";

std::string oneLine(std::string_view text) {
    std::string line(FileTags::cut(text));
    // A tab or line end left inside a value would be taken for a separator on reading. One byte
    // replaces one byte, so the cut length still holds.
    for (char& c : line)
        if (c == '\t' || c == '\n' || c == '\r' || c == '\0')
            c = ' ';
    return line;
}

std::size_t indexOf(FileTags::Text text) {
    const auto& texts = FileTags::texts();
    return static_cast<std::size_t>(std::find(texts.begin(), texts.end(), text) - texts.begin());
}

bool pastAscii(std::string_view text) {
    // char may be signed, and a byte such as 0xC5 would then be negative and never reach 0x80
    // without the cast.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

} // namespace

const std::array<FileTags::Text, 7>& FileTags::texts() {
    static constexpr std::array<Text, 7> all{&FileTags::title, &FileTags::artist, &FileTags::album,
                                             &FileTags::track, &FileTags::disc,   &FileTags::year,
                                             &FileTags::genre};
    return all;
}

bool FileTags::empty() const {
    // coverInside is compared too, so tags with nothing but a cover are not empty.
    return *this == FileTags{};
}

bool FileTags::isLatin1Reading(Text text) const {
    return (latin1Readings >> indexOf(text)) & 1;
}

void FileTags::setLatin1Reading(Text text, bool latin1) {
    const unsigned bit = 1u << indexOf(text);
    latin1Readings = latin1 ? latin1Readings | bit : latin1Readings & ~bit;
}

bool FileTags::hasTextPastAscii() const {
    return std::any_of(texts().begin(), texts().end(),
                       [&](Text text) { return pastAscii(this->*text); });
}

void FileTags::markLatin1Readings(const std::vector<std::string>& readings) {
    for (const Text text : texts()) {
        const std::string& value = this->*text;
        // The texts are to be cut before this call: a reading of 600 bytes is cut here and can
        // match only a text cut the same way. Marks are added and none is taken back.
        if (pastAscii(value) &&
            std::any_of(readings.begin(), readings.end(),
                        [&](const std::string& reading) { return cut(reading) == value; }))
            setLatin1Reading(text, true);
    }
}

std::string_view FileTags::cut(std::string_view text) {
    return TextEncoding::cut(text, longestText);
}

std::string FileTags::lines() const {
    std::string text;
    std::string latin1;
    for (std::size_t i = 0; i < texts().size(); ++i) {
        const std::string& value = this->*texts()[i];
        if (value.empty())
            continue;
        text.append(names[i]).append("\t").append(oneLine(value)).append("\n");
        if (isLatin1Reading(texts()[i]))
            latin1.append(latin1.empty() ? "" : " ").append(names[i]);
    }
    // Written even when no text is a reading, with an empty list: were the line left out,
    // fromLines() would take every text past ASCII for one.
    if (!text.empty())
        text.append(latin1Name).append("\t").append(latin1).append("\n");
    if (coverInside)
        text.append(coverName).append("\t1\n");
    return text;
}

bool FileTags::sayLengthIsGuessed(std::string_view lines) {
    return lines.substr(0, lengthGuessedLine.size()) == lengthGuessedLine;
}

FileTags FileTags::fromLines(std::string_view lines) {
    FileTags tags;
    // Unset until a latin1 line is met. An empty list sets it to 0, which says that no text is a
    // reading.
    std::optional<unsigned> told;
    while (!lines.empty()) {
        // The last line may lack its line end: find() then gives npos, which min() brings down to
        // the size, so remove_prefix() empties the view and does not run past it.
        const std::size_t end = std::min(lines.find('\n'), lines.size());
        const std::string_view line = lines.substr(0, end);
        lines.remove_prefix(std::min(end + 1, lines.size()));
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos)
            continue;
        const std::string_view name = line.substr(0, tab);
        std::string_view value = line.substr(tab + 1);
        if (name == coverName) {
            tags.coverInside = value == "1";
        } else if (name == latin1Name) {
            told = 0;
            while (!value.empty()) {
                const std::size_t space = std::min(value.find(' '), value.size());
                // "title album" sets bits 0 and 2, which makes 1 | 4 = 5; an unknown name sets
                // none.
                for (std::size_t i = 0; i < names.size(); ++i)
                    if (value.substr(0, space) == names[i])
                        *told |= 1u << i;
                value.remove_prefix(std::min(space + 1, value.size()));
            }
        } else {
            for (std::size_t i = 0; i < names.size(); ++i)
                if (name == names[i])
                    tags.*texts()[i] = oneLine(value);
        }
    }
    // Done after the loop because the latin1 line follows the texts. A text named there but empty
    // gets no mark.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& value = tags.*texts()[i];
        const bool latin1 = told ? ((*told >> i) & 1) && !value.empty() : pastAscii(value);
        tags.setLatin1Reading(texts()[i], latin1);
    }
    return tags;
}
