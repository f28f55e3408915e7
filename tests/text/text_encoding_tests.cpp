// Old eight-bit text: the two Polish code pages read byte for byte as the C library's converter
// reads them, and which of the two a name or title is taken to be.
#include "text/TextEncoding.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The C library's reading of one byte, in UTF-8; nothing when it has no character for it.
std::optional<std::string> converted(const char* encoding, char byte) {
    const iconv_t converter = iconv_open("UTF-8", encoding);
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    char in[] = {byte};
    char out[8] = {};
    char* from = in;
    char* to = out;
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    const bool done = iconv(converter, &from, &inLeft, &to, &outLeft) != static_cast<size_t>(-1);
    iconv_close(converter);
    if (!done)
        return std::nullopt;
    return std::string(out, to);
}

struct Reading {
    const char* name;
    std::string bytes;
    std::vector<std::string> readings;
};

} // namespace

TEST(TextEncoding, EveryByteReadsAsTheCLibraryReadsIt) {
    ASSERT_TRUE(converted("CP1250", 'a')) << "no converter for Windows-1250 on this machine";
    ASSERT_TRUE(converted("ISO-8859-2", 'a')) << "no converter for ISO 8859-2 on this machine";
    for (int code = 1; code < 256; ++code) {
        const std::string byte(1, static_cast<char>(code));
        EXPECT_EQ(TextEncoding::fromWindows1250(byte), converted("CP1250", byte[0])) << code;
        // Control characters make no names or titles: ISO 8859-2 is not taken to have them.
        const bool control = code >= 0x80 && code < 0xA0;
        EXPECT_EQ(TextEncoding::fromIso8859_2(byte),
                  control ? std::nullopt : converted("ISO-8859-2", byte[0]))
            << code;
        EXPECT_EQ(TextEncoding::fromLatin1(byte), converted("ISO-8859-1", byte[0])) << code;
    }
}

TEST(TextEncoding, TheReadingWithMorePolishLettersComesFirst) {
    const Reading cases[] = {
        {"ISO 8859-2",
         "Za\xBF\xF3\xB3\xE6 g\xEA\xB6l\xB1 ja\xBC\xF1",
         {"Zażółć gęślą jaźń", "Zażółć gę¶l± jaĽń", "Za¿ó³æ gê¶l± ja¼ñ"}},
        {"Windows-1250",
         "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1",
         {"Zażółć gęślą jaźń", "Za¿ó³æ gê\xC2\x9Cl¹ ja\xC2\x9Fñ"}},
        {"ISO 8859-2, a capital", "\xA6wiat\xB3o", {"Światło", "¦wiatło", "¦wiat³o"}},
        {"Windows-1250, a capital", "\x8Cwiat\xB3o", {"Światło", "\xC2\x8Cwiat³o"}},
        {"the letters both share", "\xBF\xF3\xB3w", {"żółw", "¿ó³w"}},
        {"as many in each: Windows-1250 first", "\xB1\xB9", {"±ą", "ąš", "±¹"}},
        {"the same text in all three", "caf\xE9", {"café"}},
        {"neither Polish code page", "\x81\xE9", {"\xC2\x81\xC3\xA9"}},
    };
    for (const Reading& c : cases) {
        EXPECT_EQ(TextEncoding::readings(c.bytes), c.readings) << c.name;
        EXPECT_EQ(TextEncoding::readable(c.bytes), c.readings.front()) << c.name;
    }
}

TEST(TextEncoding, Utf8IsShownAsItIs) {
    for (const std::string text : {"", "żółw", "a\xF0\x9F\x8E\xB5"})
        EXPECT_EQ(TextEncoding::readable(text), text);
}
