/*
 * Makes text fit to show: plain ASCII is returned at once, and the rest is decoded, filtered by
 * code point and encoded again. A stack of open directional marks decides which closing marks stay
 * and which have to be added at the end.
 */
#include "ShownText.h"

#include "TextEncoding.h"

#include <algorithm>
#include <vector>

namespace {

constexpr char32_t byteOrderMark = 0xFEFF;
constexpr char32_t lineSeparator = 0x2028;
constexpr char32_t paragraphSeparator = 0x2029;
// Bidirectional formatting: embeddings and overrides end with PDF, isolates with PDI.
constexpr char32_t leftToRightEmbedding = 0x202A;
constexpr char32_t rightToLeftOverride = 0x202E;
constexpr char32_t popDirectionalFormatting = 0x202C;
constexpr char32_t leftToRightIsolate = 0x2066;
constexpr char32_t firstStrongIsolate = 0x2068;
constexpr char32_t popDirectionalIsolate = 0x2069;

bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool isSpaceLike(char32_t c) {
    return c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == lineSeparator ||
           c == paragraphSeparator;
}

bool opensEmbedding(char32_t c) {
    return c >= leftToRightEmbedding && c <= rightToLeftOverride && c != popDirectionalFormatting;
}

bool opensIsolate(char32_t c) {
    return c >= leftToRightIsolate && c <= firstStrongIsolate;
}

} // namespace

bool ShownText::isPlain(std::string_view bytes) {
    // Bytes from 0x80 on fail whether char is signed (below 0x20) or not (above 0x7E).
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

std::string ShownText::clean(std::string_view text) {
    if (isPlain(text))
        return std::string(text);
    std::u32string shown;
    // What the text has opened and not yet closed, innermost last.
    std::vector<char32_t> open;
    for (const char32_t c : TextEncoding::codePoints(text)) {
        // Must come before the test for controls, which would drop tabs and line ends and run the
        // words together.
        if (isSpaceLike(c)) {
            shown += U' ';
        } else if (isControl(c) || c == byteOrderMark) {
            continue;
        } else if (opensEmbedding(c) || opensIsolate(c)) {
            open.push_back(c);
            shown += c;
        } else if (c == popDirectionalFormatting) {
            // Closes the innermost embedding, never past an isolate.
            if (open.empty() || opensIsolate(open.back()))
                continue;
            open.pop_back();
            shown += c;
        } else if (c == popDirectionalIsolate) {
            // Closes the innermost isolate and the embeddings inside it.
            const auto isolate = std::find_if(open.rbegin(), open.rend(), opensIsolate);
            if (isolate == open.rend())
                continue;
            // base() lies one past the isolate found, hence prev(). With an embedding, an isolate
            // and an override open, this leaves just the embedding.
            open.erase(std::prev(isolate.base()), open.end());
            shown += c;
        } else {
            shown += c;
        }
    }
    // Innermost first, because each mark closes only what was opened last.
    for (auto opened = open.rbegin(); opened != open.rend(); ++opened)
        shown += opensIsolate(*opened) ? popDirectionalIsolate : popDirectionalFormatting;
    return TextEncoding::fromCodePoints(shown);
}
