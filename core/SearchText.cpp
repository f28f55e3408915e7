#include "SearchText.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <array>

namespace {

// Letters that no Unicode decomposition takes to a bare letter, as a reader would spell them
// without the stroke: "Łódź" is looked for as "lodz".
char32_t withoutStroke(char32_t letter) {
    switch (letter) {
    case U'ł':
        return U'l';
    case U'đ':
    case U'ð':
        return U'd';
    case U'ø':
        return U'o';
    case U'ħ':
        return U'h';
    case U'ŧ':
        return U't';
    case U'ı':
        return U'i';
    case U'ƚ':
        return U'l';
    case U'ɨ':
        return U'i';
    default:
        return letter;
    }
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The bare letter under the marks: the first character of the canonical decomposition, taken
// down as far as it goes (ǘ → ü → u).
char32_t baseLetter(char32_t c) {
    for (;;) {
        if (QChar::decompositionTag(c) != QChar::Canonical)
            return c;
        const QString parts = QChar::decomposition(c);
        if (parts.isEmpty())
            return c;
        const char32_t first = parts.at(0).isHighSurrogate() && parts.size() > 1
                                   ? QChar::surrogateToUcs4(parts.at(0), parts.at(1))
                                   : parts.at(0).unicode();
        if (first == c)
            return c;
        c = first;
    }
}

std::string foldedLetter(char32_t c) {
    const char32_t folded = QChar::toCaseFolded(c);
    switch (folded) {
    case U'ß':
        return "ss";
    case U'æ':
        return "ae";
    case U'œ':
        return "oe";
    case U'þ':
        return "th";
    default:
        break;
    }
    std::string out;
    appendUtf8(out, withoutStroke(QChar::toCaseFolded(baseLetter(folded))));
    return out;
}

// The folded form of every letter of the Latin blocks, worked out once: these are nearly all the
// letters of titles here, and the decomposition is slow to ask for at every keystroke's key.
constexpr char32_t latinEnd = 0x250;
constexpr char32_t extendedStart = 0x1E00;
constexpr char32_t extendedEnd = 0x1F00;

const std::string* latinFolded(char32_t c) {
    static const auto table = [] {
        std::array<std::string, latinEnd + (extendedEnd - extendedStart)> folded;
        for (char32_t letter = 0; letter < latinEnd; ++letter)
            folded[letter] = foldedLetter(letter);
        for (char32_t letter = extendedStart; letter < extendedEnd; ++letter)
            folded[latinEnd + letter - extendedStart] = foldedLetter(letter);
        return folded;
    }();
    if (c < latinEnd)
        return &table[c];
    if (c >= extendedStart && c < extendedEnd)
        return &table[latinEnd + c - extendedStart];
    return nullptr;
}

// The character at `at` and its length in bytes; nothing for a byte that starts no whole,
// shortest-form character.
struct Decoded {
    char32_t c = 0;
    std::size_t length = 0;
};

Decoded decodeAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    char32_t c = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
    } else {
        return {};
    }
    if (at + length > text.size())
        return {};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return {};
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return {};
    return {c, length};
}

bool isBlank(char byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
}

} // namespace

std::string SearchText::fold(std::string_view text) {
    std::string folded;
    folded.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const char byte = text[at];
        if (static_cast<unsigned char>(byte) < 0x80) {
            folded += byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
            ++at;
            continue;
        }
        const Decoded decoded = decodeAt(text, at);
        if (decoded.length == 0) {
            folded += byte;
            ++at;
            continue;
        }
        if (const std::string* latin = latinFolded(decoded.c))
            folded += *latin;
        else
            appendUtf8(folded, QChar::toCaseFolded(decoded.c));
        at += decoded.length;
    }
    return folded;
}

std::vector<std::string> SearchText::words(std::string_view query) {
    std::vector<std::string> found;
    std::size_t at = 0;
    while (at < query.size()) {
        while (at < query.size() && isBlank(query[at]))
            ++at;
        std::size_t end = at;
        while (end < query.size() && !isBlank(query[end]))
            ++end;
        if (end > at)
            found.push_back(fold(query.substr(at, end - at)));
        at = end;
    }
    return found;
}

bool SearchText::matches(std::string_view key, const std::vector<std::string>& words) {
    return std::all_of(words.begin(), words.end(), [key](const std::string& word) {
        return key.find(word) != std::string_view::npos;
    });
}

bool SearchText::narrows(const std::vector<std::string>& narrower,
                         const std::vector<std::string>& wider) {
    return std::all_of(wider.begin(), wider.end(), [&](const std::string& wide) {
        return std::any_of(narrower.begin(), narrower.end(), [&](const std::string& narrow) {
            return narrow.find(wide) != std::string::npos;
        });
    });
}
