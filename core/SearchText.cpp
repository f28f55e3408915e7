/*
 * Folds text into search keys and compares typed words with them by plain substring search.
 * Folding copies ASCII quickly, looks Latin letters up in a table filled once through the letter
 * helpers, and only case-folds other scripts. A query goes through the same folding as the keys,
 * so the two comparisons work on bytes and expect both sides folded already.
 */
#include "SearchText.h"

#include "text/Utf8.h"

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

// The bare letter under the marks: the first character of the canonical decomposition, taken
// down as far as it goes (ǘ → ü → u).
char32_t baseLetter(char32_t c) {
    for (;;) {
        // Only canonical decompositions are followed. A letter with none, or with a mere
        // compatibility one such as the ligature ﬁ, ends the loop and stays as it is.
        if (QChar::decompositionTag(c) != QChar::Canonical)
            return c;
        const QString parts = QChar::decomposition(c);
        if (parts.isEmpty())
            return c;
        // QString holds UTF-16, so a first character above U+FFFF takes two units, which must be
        // joined before it is looked up again.
        const char32_t first = parts.at(0).isHighSurrogate() && parts.size() > 1
                                   ? QChar::surrogateToUcs4(parts.at(0), parts.at(1))
                                   : parts.at(0).unicode();
        if (first == c)
            return c;
        c = first;
    }
}

std::string foldedLetter(char32_t c) {
    // Case goes first, so that the cases below need the small letters only: Æ arrives there as æ.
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
    // The marks must go before the stroke: ǿ decomposes to ø, and only then does ø become o. The
    // second case folding is for capitals that decomposition brings out, as İ gives I.
    Utf8::append(out, withoutStroke(QChar::toCaseFolded(baseLetter(folded))));
    return out;
}

// The folded form of every letter of the Latin blocks, worked out once: these are nearly all the
// letters of titles here, and the decomposition is slow to ask for at every keystroke's key.
constexpr char32_t latinEnd = 0x250;
constexpr char32_t extendedStart = 0x1E00;
constexpr char32_t extendedEnd = 0x1F00;

const std::string* latinFolded(char32_t c) {
    // Built on the first call and kept from then on, so the pointers handed out stay good. The two
    // ranges lie end to end: ạ (U+1EA1) is at 0x250 + 0xA1, which is 592 + 161 = 753.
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
    // Null tells the caller that the letter is in neither range and has to be folded another way.
    return nullptr;
}

// Looks for ASCII blanks only. Every byte of a longer UTF-8 character is 0x80 or more, so a split
// here cannot cut a character in two.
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
        const std::size_t length = Utf8::sequenceLength(text.substr(at));
        // No character could be read here: the byte is kept and the loop moves on by one, so a
        // broken byte neither stops it nor spoils the letters after it.
        if (length == 0) {
            folded += byte;
            ++at;
            continue;
        }
        const char32_t c = Utf8::codePoint(text.substr(at, length));
        if (const std::string* latin = latinFolded(c))
            folded += *latin;
        else
            Utf8::append(folded, QChar::toCaseFolded(c));
        at += length;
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
        // Blanks at the end of the query leave end equal to at, and no empty word is added: " Łódź
        // mix " gives "lodz" and "mix".
        if (end > at)
            found.push_back(fold(query.substr(at, end - at)));
        at = end;
    }
    return found;
}

// The words may stand in any order and inside longer words: "mix lod" finds the key "lodz mix".
bool SearchText::matches(std::string_view key, const std::vector<std::string>& words) {
    return std::all_of(words.begin(), words.end(), [key](const std::string& word) {
        return key.find(word) != std::string_view::npos;
    });
}

// Typing on from "lod" to "lodz mi" gives true, because "lod" is inside "lodz"; deleting back
// gives false, since "lodz" is inside no shorter word. An empty wider list gives true.
bool SearchText::narrows(const std::vector<std::string>& narrower,
                         const std::vector<std::string>& wider) {
    return std::all_of(wider.begin(), wider.end(), [&](const std::string& wide) {
        return std::any_of(narrower.begin(), narrower.end(), [&](const std::string& narrow) {
            return narrow.find(wide) != std::string::npos;
        });
    });
}
