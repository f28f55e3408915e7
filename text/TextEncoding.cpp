/*
 * Converts bytes in UTF-8 or one of a few eight-bit encodings into UTF-8 or code points. The
 * eight-bit way goes through charactersOf(), which looks each byte up and counts those without a
 * character: the from... functions for the code pages refuse text with such bytes, while
 * decodeAs() keeps it with replacement characters. The UTF-8 way goes through Utf8::walk(), whose
 * empty sequences are turned into the same replacement character.
 */
#include "TextEncoding.h"

#include "AsciiCase.h"
#include "Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <utility>

using TextEncoding::Encoding;

namespace {

// The characters of Windows-1250 from byte 0x80 on; 0 where the code page has none.
constexpr std::array<char16_t, 128> windows1250 = {
    0x20AC, 0x0000, 0x201A, 0x0000, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x0000, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, // 0x88
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x0000, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, // 0x98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, // 0xA0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, // 0xA8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // 0xB0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, // 0xB8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, // 0xC0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, // 0xC8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, // 0xD0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, // 0xD8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, // 0xE0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, // 0xE8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, // 0xF0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, // 0xF8
};

// ISO 8859-2 from byte 0xA0 to 0xBF. Below lie control characters; from 0xC0 on it agrees with
// Windows-1250.
constexpr std::array<char16_t, 32> iso8859_2 = {
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7, // 0xA0
    0x00A8, 0x0160, 0x015E, 0x0164, 0x0179, 0x00AD, 0x017D, 0x017B, // 0xA8
    0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7, // 0xB0
    0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C, // 0xB8
};

// Windows-1252 from byte 0x80 to 0x9F, 0 where it has none; from 0xA0 on it is Latin-1.
constexpr std::array<char16_t, 32> windows1252 = {
    0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x0000, 0x017D, 0x0000, // 0x88
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x0000, 0x017E, 0x0178, // 0x98
};

constexpr char16_t replacement = 0xFFFD;

// The character of a byte from 0x80 on in one eight-bit encoding; 0 where it has none. ISO 8859-2
// is taken to have no control characters.
char16_t characterOf(Encoding encoding, unsigned char code) {
    // The code must be 0x80 or more, or the index falls before the table. Byte 0xB1 shows why the
    // choice matters: it is U+00B1 in Windows-1250 but U+0105 in ISO 8859-2, where it is read from
    // index 0x11.
    switch (encoding) {
    case Encoding::Windows1250:
        return windows1250[code - 0x80];
    case Encoding::Iso8859_2:
        if (code < 0xA0)
            return 0;
        return code < 0xC0 ? iso8859_2[code - 0xA0] : windows1250[code - 0x80];
    case Encoding::Windows1252:
        return code < 0xA0 ? windows1252[code - 0x80] : code;
    case Encoding::Automatic:
    case Encoding::Utf8:
        break;
    }
    return 0;
}

// One byte without a character, such as 0x81 in Windows-1250, rules out the whole reading, so that
// a caller can tell the encoding does not fit.
std::optional<std::string> wholeReading(std::string_view bytes, Encoding encoding) {
    const TextEncoding::Characters characters = TextEncoding::charactersOf(bytes, encoding);
    if (characters.lacking > 0)
        return std::nullopt;
    return TextEncoding::utf8Of(characters.text);
}

struct Named {
    Encoding encoding;
    std::string_view name;
};

// Automatic has to stay first, as nameOf() falls back on that row.
constexpr Named names[] = {
    {Encoding::Automatic, "auto"},           {Encoding::Utf8, "utf-8"},
    {Encoding::Windows1250, "windows-1250"}, {Encoding::Iso8859_2, "iso-8859-2"},
    {Encoding::Windows1252, "windows-1252"},
};

} // namespace

std::string_view TextEncoding::nameOf(Encoding encoding) {
    for (const Named& named : names)
        if (named.encoding == encoding)
            return named.name;
    return names[0].name;
}

std::optional<Encoding> TextEncoding::encodingNamed(std::string_view name) {
    for (const Named& named : names)
        if (AsciiCase::equal(named.name, name))
            return named.encoding;
    return std::nullopt;
}

bool TextEncoding::isUtf8(std::string_view bytes) {
    while (!bytes.empty()) {
        // A length of 0 marks an ill-formed sequence; going on with it would remove nothing and
        // loop forever. Empty text counts as UTF-8.
        const size_t length = Utf8::sequenceLength(bytes);
        if (length == 0)
            return false;
        bytes.remove_prefix(length);
    }
    return true;
}

std::optional<std::string> TextEncoding::fromWindows1250(std::string_view bytes) {
    return wholeReading(bytes, Encoding::Windows1250);
}

std::optional<std::string> TextEncoding::fromIso8859_2(std::string_view bytes) {
    return wholeReading(bytes, Encoding::Iso8859_2);
}

std::optional<std::string> TextEncoding::fromWindows1252(std::string_view bytes) {
    return wholeReading(bytes, Encoding::Windows1252);
}

std::string TextEncoding::fromLatin1(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() * 2);
    // A Latin-1 byte is its own code point. Without the cast, bytes from 0x80 on would be negative
    // where char is signed.
    for (const char byte : bytes)
        Utf8::append(text, static_cast<unsigned char>(byte));
    return text;
}

std::string TextEncoding::utf8Of(std::u16string_view characters) {
    std::string text;
    text.reserve(characters.size() * 2);
    // Each unit is taken as a whole character, so the text should hold no surrogate pairs; the
    // tables above have none.
    for (const char16_t character : characters)
        Utf8::append(text, character);
    return text;
}

std::string TextEncoding::fromUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    Utf8::walk(bytes, [&](std::string_view sequence) {
        if (sequence.empty())
            Utf8::append(text, replacement);
        else
            text.append(sequence);
    });
    return text;
}

TextEncoding::Characters TextEncoding::charactersOf(std::string_view bytes, Encoding encoding) {
    Characters characters;
    characters.text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        char16_t character = code < 0x80 ? code : characterOf(encoding, code);
        // A 0 from the table means no character, but a zero byte in the text is a real one and
        // stays. Automatic and Utf8 have no table, so with them each byte from 0x80 on counts as
        // lacking.
        if (character == 0 && code != 0) {
            character = replacement;
            ++characters.lacking;
        }
        characters.text += character;
    }
    return characters;
}

std::string TextEncoding::decodeAs(std::string_view bytes, Encoding encoding) {
    // Automatic does no guessing here: it is read as UTF-8.
    if (encoding == Encoding::Automatic || encoding == Encoding::Utf8)
        return fromUtf8(bytes);
    return utf8Of(charactersOf(bytes, encoding).text);
}

std::string_view TextEncoding::cut(std::string_view bytes, std::size_t most) {
    if (bytes.size() <= most)
        return bytes;
    // The sequence that the cut splits starts at most three bytes before it.
    for (std::size_t back = 1; back <= 3 && back <= most; ++back) {
        // The view runs on past the cut, so that the full length of the sequence can be seen.
        // Cutting "abcdł" (six bytes) at 5 finds the lead byte of "ł" one back; its length 2 is
        // more than 1, so four bytes are kept. Cut after "ł" in a longer text, the lead byte is
        // two back, 2 is not more than 2, and the cut stays.
        const std::string_view from = bytes.substr(most - back);
        if (Utf8::isContinuation(static_cast<unsigned char>(from[0])))
            continue;
        if (Utf8::sequenceStart(from).whole() && Utf8::sequenceStart(from).length > back)
            return bytes.substr(0, most - back);
        // The first byte that is no continuation settles it; anything further back belongs to an
        // earlier sequence.
        break;
    }
    return bytes.substr(0, most);
}

std::u32string TextEncoding::codePoints(std::string_view bytes) {
    std::u32string text;
    text.reserve(bytes.size());
    Utf8::walk(bytes, [&](std::string_view sequence) {
        // Each ill-formed part still gives one code point, so damage stays visible in the result.
        text += sequence.empty() ? replacement : Utf8::codePoint(sequence);
    });
    return text;
}

std::string TextEncoding::fromCodePoints(std::u32string_view characters) {
    std::string text;
    text.reserve(characters.size());
    for (const char32_t character : characters)
        Utf8::append(text, character);
    return text;
}
