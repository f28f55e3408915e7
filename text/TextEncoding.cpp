#include "TextEncoding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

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

// The character of a byte from 0x80 on in one encoding; 0 where it has none.
using CharacterOf = char16_t (*)(unsigned char code);

char16_t windows1250Character(unsigned char code) {
    return windows1250[code - 0x80];
}

char16_t iso8859_2Character(unsigned char code) {
    if (code < 0xA0)
        return 0;
    return code < 0xC0 ? iso8859_2[code - 0xA0] : windows1250Character(code);
}

char16_t latin1Character(unsigned char code) {
    return code;
}

bool isPolishLetter(char16_t character) {
    return std::u16string_view(u"ąćęłńóśźżĄĆĘŁŃÓŚŹŻ").find(character) != std::u16string_view::npos;
}

// Characters below U+10000 are all these encodings need.
void appendUtf8(std::string& text, char16_t character) {
    if (character < 0x80) {
        text += static_cast<char>(character);
    } else if (character < 0x800) {
        text += static_cast<char>(0xC0 | (character >> 6));
        text += static_cast<char>(0x80 | (character & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | (character >> 12));
        text += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (character & 0x3F));
    }
}

bool continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed sequence at the start of the bytes; 0 when there is none.
size_t sequenceLength(std::string_view bytes) {
    const auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80)
        return 1;
    const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                         : 0;
    if (length == 0 || bytes.size() < length)
        return 0;
    for (size_t i = 1; i < length; ++i)
        if (!continuation(at(i)))
            return 0;
    // The second byte's range rules out overlong forms, surrogates and code points past U+10FFFF.
    const unsigned char second = at(1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

// A text in one encoding, and how many Polish letters it reads.
struct Reading {
    std::string text;
    std::size_t polishLetters = 0;
};

std::optional<Reading> decode(std::string_view bytes, CharacterOf characterOf) {
    Reading reading;
    reading.text.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        const char16_t character = code < 0x80 ? code : characterOf(code);
        if (character == 0 && code != 0)
            return std::nullopt;
        reading.polishLetters += isPolishLetter(character) ? 1 : 0;
        appendUtf8(reading.text, character);
    }
    return reading;
}

std::optional<std::string> textOf(std::optional<Reading> reading) {
    if (!reading)
        return std::nullopt;
    return std::move(reading->text);
}

} // namespace

bool TextEncoding::isUtf8(std::string_view bytes) {
    while (!bytes.empty()) {
        const size_t length = sequenceLength(bytes);
        if (length == 0)
            return false;
        bytes.remove_prefix(length);
    }
    return true;
}

std::optional<std::string> TextEncoding::fromWindows1250(std::string_view bytes) {
    return textOf(decode(bytes, windows1250Character));
}

std::optional<std::string> TextEncoding::fromIso8859_2(std::string_view bytes) {
    return textOf(decode(bytes, iso8859_2Character));
}

std::string TextEncoding::fromLatin1(std::string_view bytes) {
    return std::move(decode(bytes, latin1Character)->text);
}

std::vector<std::string> TextEncoding::readings(std::string_view bytes) {
    std::vector<Reading> found;
    for (const CharacterOf encoding : {windows1250Character, iso8859_2Character})
        if (std::optional<Reading> reading = decode(bytes, encoding))
            found.push_back(std::move(*reading));
    std::stable_sort(found.begin(), found.end(), [](const Reading& a, const Reading& b) {
        return a.polishLetters > b.polishLetters;
    });
    found.push_back(*decode(bytes, latin1Character));
    std::vector<std::string> texts;
    for (Reading& reading : found)
        if (std::find(texts.begin(), texts.end(), reading.text) == texts.end())
            texts.push_back(std::move(reading.text));
    return texts;
}

std::string TextEncoding::readable(std::string_view bytes) {
    if (isUtf8(bytes))
        return std::string(bytes);
    return std::move(readings(bytes).front());
}
