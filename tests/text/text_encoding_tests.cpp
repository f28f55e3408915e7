// Old eight-bit text: the code pages read byte for byte as the C library's converter reads them,
// which of them a name or title is taken to be, a forced one, and tags that FFmpeg read as
// Latin-1 taken back.
#include "TagTable.h"
#include "tests/support/IconvText.h"
#include "text/EncodingGuess.h"
#include "text/TextEncoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using TextEncoding::Encoding;

// The C library's reading of one byte, in UTF-8.
std::optional<std::string> converted(const char* encoding, char byte) {
    return convertedByIconv("UTF-8", encoding, std::string(1, byte));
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
    ASSERT_TRUE(converted("CP1252", 'a')) << "no converter for Windows-1252 on this machine";
    for (int code = 1; code < 256; ++code) {
        const std::string byte(1, static_cast<char>(code));
        EXPECT_EQ(TextEncoding::fromWindows1250(byte), converted("CP1250", byte[0])) << code;
        // Control characters make no names or titles: ISO 8859-2 is not taken to have them.
        const bool control = code >= 0x80 && code < 0xA0;
        EXPECT_EQ(TextEncoding::fromIso8859_2(byte),
                  control ? std::nullopt : converted("ISO-8859-2", byte[0]))
            << code;
        EXPECT_EQ(TextEncoding::fromWindows1252(byte), converted("CP1252", byte[0])) << code;
        EXPECT_EQ(TextEncoding::fromLatin1(byte), converted("ISO-8859-1", byte[0])) << code;
    }
}

TEST(TextEncoding, ReadingsComeLikeliestFirst) {
    const Reading cases[] = {
        {"ISO 8859-2",
         "Za\xBF\xF3\xB3\xE6 g\xEA\xB6l\xB1 ja\xBC\xF1",
         {"Zażółć gęślą jaźń", "Zażółć gę¶l± jaĽń", "Za¿ó³æ gê¶l± ja¼ñ"}},
        {"Windows-1250",
         "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1",
         {"Zażółć gęślą jaźń", "Za¿ó³æ gêœl¹ jaŸñ", "Za¿ó³æ gê\xC2\x9Cl¹ ja\xC2\x9Fñ"}},
        {"ISO 8859-2, a capital", "\xA6wiat\xB3o", {"Światło", "¦wiatło", "¦wiat³o"}},
        {"Windows-1250, a capital", "\x8Cwiat\xB3o", {"Światło", "Œwiat³o", "\xC2\x8Cwiat³o"}},
        {"the letters both share", "\xBF\xF3\xB3w", {"żółw", "¿ó³w"}},
        {"no Polish word starts with ą", "\xB1\xB9", {"ąš", "±¹", "±ą"}},
        {"a symbol in each: Windows-1250 first", "\xBD", {"˝", "½"}},
        {"Windows-1252", "Sm\xF6rg\xE5sbord", {"Smörgåsbord", "Smörgĺsbord"}},
        {"the same text in all three", "caf\xE9", {"café"}},
        {"none of the code pages", "\x81\xE9", {"\xC2\x81\xC3\xA9"}},
    };
    for (const Reading& c : cases) {
        EXPECT_EQ(EncodingGuess::readings(c.bytes), c.readings) << c.name;
        EXPECT_EQ(EncodingGuess::readable(c.bytes), c.readings.front()) << c.name;
        EXPECT_EQ(EncodingGuess::decode(c.bytes), c.readings.front()) << c.name;
    }
}

TEST(TextEncoding, Utf8IsShownAsItIs) {
    for (const std::string text : {"", "żółw", "a\xF0\x9F\x8E\xB5"})
        EXPECT_EQ(EncodingGuess::readable(text), text);
}

// Each text written in every encoding that has its characters, as the C library writes it, and
// read back whole: as detected, as forced to the encoding it was written in, and as forced to
// the one detected.
TEST(TextEncoding, TextWrittenInAnyKnownEncodingIsReadBack) {
    const std::pair<const char*, Encoding> encodings[] = {
        {"UTF-8", Encoding::Utf8},
        {"CP1250", Encoding::Windows1250},
        {"ISO-8859-2", Encoding::Iso8859_2},
        {"CP1252", Encoding::Windows1252},
    };
    const std::string texts[] = {
        // Polish pangrams and titles.
        "Zażółć gęślą jaźń",
        "Pchnąć w tę łódź jeża lub ośm skrzyń fig",
        "Wspaniała Łódź",
        "ZAŻÓŁĆ GĘŚLĄ JAŹŃ",
        "Łódź",
        "Baśka",
        "Jeż",
        "Śląsk",
        "Źródło",
        "Chłopaki nie płaczą",
        "Dziwny jest ten świat",
        "Są",
        // Czech.
        "Příliš žluťoučký kůň úpěl ďábelské ódy",
        "Jožin z bažin",
        "Škoda lásky",
        "Marta Kubišová",
        "Naše",
        // German.
        "Größe",
        "Müller",
        "Fußball ist unser Leben",
        "Über sieben Brücken",
        // Mixed with ASCII, and plain ASCII.
        "01 - Wspaniała Łódź (remix).mp3",
        "Track 7 – Już nie ma (Live in Kraków 1999)",
        "„Kocham cię”",
        "AC/DC - Back in Black",
        // Western.
        "Crème brûlée",
        "Smörgåsbord",
        "Ça plane pour moi",
    };
    for (const std::string& text : texts) {
        for (const auto& [name, encoding] : encodings) {
            const std::optional<std::string> bytes = convertedByIconv(name, "UTF-8", text);
            if (!bytes)
                continue; // the encoding lacks one of its characters
            const Encoding detected = EncodingGuess::detect(*bytes);
            EXPECT_EQ(EncodingGuess::decode(*bytes), text) << name << ": " << text;
            EXPECT_EQ(EncodingGuess::decode(*bytes, encoding), text) << name << ": " << text;
            EXPECT_EQ(EncodingGuess::decode(*bytes, detected), text) << name << ": " << text;
            EXPECT_NE(detected, Encoding::Automatic);
        }
    }
}

TEST(TextEncoding, DetectionNamesOneEncoding) {
    struct Detected {
        const char* why;
        std::string bytes;
        Encoding encoding;
    };
    const Detected cases[] = {
        {"nothing", "", Encoding::Utf8},
        {"plain ASCII", "Queen", Encoding::Utf8},
        {"UTF-8", "Zażółć", Encoding::Utf8},
        {"\"światło\" against \"¶wiatło\"", "\xB6wiat\xB3o", Encoding::Iso8859_2},
        {"a control character in ISO 8859-2", "\x9Cwiat\xB3o", Encoding::Windows1250},
        {"\"Śą\" against \"Œ¹\"", "\x8C\xB9", Encoding::Windows1250},
        {"\"ł\" against \"³\" between letters", "Wspania\xB3y", Encoding::Windows1250},
        {"\"Mašina\": no vowel follows Polish ą", "Ma\xB9ina", Encoding::Iso8859_2},
        {"\"Matuška\": no vowel but \"i\" comes before Polish ą", "Matu\xB9ka",
         Encoding::Iso8859_2},
        {"\"Røyksopp\": no \"y\" follows Czech ř", "R\xF8yksopp", Encoding::Windows1252},
        {"\"chuť\" against a guillemet without its pair", "chu\xBB", Encoding::Iso8859_2},
        {"\"Ťuťová\" against a pair of guillemets in a word", "\xABu\xBBov\xE1",
         Encoding::Iso8859_2},
        {"Swedish", "Sm\xF6rg\xE5sbord", Encoding::Windows1252},
        {"French", "Cr\xE8me br\xFBl\xE9", Encoding::Windows1252},
        // The same text in all three, or the same weight: in the order of preference.
        {"German", "M\xFCller", Encoding::Windows1250},
        {"a symbol", "\xBD", Encoding::Windows1250},
        {"quotation marks", "\x93Hey\x94", Encoding::Windows1250},
        // Each lacks a byte: the one that lacks the fewest.
        {"one byte none has", "\x81", Encoding::Windows1250},
        {"more of them in Windows-1250", "\x83\x88\x81", Encoding::Windows1252},
    };
    for (const Detected& c : cases)
        EXPECT_EQ(TextEncoding::nameOf(EncodingGuess::detect(c.bytes)),
                  TextEncoding::nameOf(c.encoding))
            << c.why;
}

TEST(TextEncoding, AForcedEncodingReadsEveryByteItsWay) {
    struct Forced {
        std::string bytes;
        Encoding encoding;
        std::string text;
    };
    const Forced cases[] = {
        // UTF-8 is taken as UTF-8 only when nothing else is forced.
        {"żółw", Encoding::Automatic, "żółw"},
        {"żółw", Encoding::Utf8, "żółw"},
        {"żółw", Encoding::Windows1250, "ĹĽĂłĹ‚w"},
        {"żółw", Encoding::Iso8859_2, "ĹźĂłĹ\uFFFDw"},
        {"żółw", Encoding::Windows1252, "Å¼Ã³Å‚w"},
        // Against the detector's choice.
        {"\xB6wiat\xB3o", Encoding::Windows1250, "¶wiatło"},
        {"\xB6wiat\xB3o", Encoding::Windows1252, "¶wiat³o"},
        {"\xB9", Encoding::Iso8859_2, "š"},
        // Bytes the encoding lacks.
        {"g\xEA\x9Cl\xB9", Encoding::Iso8859_2, "gę\uFFFDlš"},
        {"\x81\x8D\x8F\x90\x9D!", Encoding::Windows1252, "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD!"},
        {"\x81\x83\x88\x90\x98!", Encoding::Windows1250, "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD!"},
        // What is not UTF-8 forced to it: one U+FFFD for each part that is not.
        {"caf\xE9", Encoding::Utf8, "caf\uFFFD"},
        {"a\xE2\x82z", Encoding::Utf8, "a\uFFFDz"},                       // cut short
        {"\xF0\x9F\x8E", Encoding::Utf8, "\uFFFD"},                       // cut short at the end
        {"\xC0\xAF", Encoding::Utf8, "\uFFFD\uFFFD"},                     // overlong
        {"\xED\xA0\x80", Encoding::Utf8, "\uFFFD\uFFFD\uFFFD"},           // a surrogate
        {"\xF4\x90\x80\x80", Encoding::Utf8, "\uFFFD\uFFFD\uFFFD\uFFFD"}, // past U+10FFFF
        {"\xFF\xFE", Encoding::Utf8, "\uFFFD\uFFFD"},
        // Plain ASCII is itself in every one.
        {"AC/DC", Encoding::Utf8, "AC/DC"},
        {"AC/DC", Encoding::Windows1250, "AC/DC"},
        {"AC/DC", Encoding::Iso8859_2, "AC/DC"},
        {"AC/DC", Encoding::Windows1252, "AC/DC"},
    };
    for (const Forced& c : cases)
        EXPECT_EQ(EncodingGuess::decode(c.bytes, c.encoding), c.text)
            << TextEncoding::nameOf(c.encoding) << ": " << c.bytes;
}

// UTF-8 with a stray byte or a damaged character is still UTF-8: each ill-formed part one
// U+FFFD, never the whole text read in an 8-bit code page.
TEST(TextEncoding, AStrayByteInUtf8IsOneReplacementCharacter) {
    std::string title;
    while (title.size() < 600)
        title += "東京事変 ";
    struct Case {
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {title.substr(0, 100) + "\xFF" + title.substr(100),
         title.substr(0, 100) + "\uFFFD" + title.substr(100)},
        // Cut in the middle of its last character.
        {title.substr(0, 511), title.substr(0, 510) + "\uFFFD"},
        {"Zażółć gęślą jaźń\x9F", "Zażółć gęślą jaźń\uFFFD"},
        {"Za\xBFółć gęślą jaźń", "Za\uFFFDółć gęślą jaźń"},
        // Windows-1250 that forms a sequence by chance ("ÓŁ") is Windows-1250 still.
        {"P\xD3\xA3NOC \xAF\xD3\xA3TA", "PÓŁNOC ŻÓŁTA"},
        {"WESO\xA3"
         "E \xAFYCIE",
         "WESOŁE ŻYCIE"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodingGuess::decode(c.bytes), c.text) << c.bytes;
        EXPECT_EQ(EncodingGuess::detect(c.bytes) == Encoding::Utf8,
                  c.text.find("\uFFFD") != std::string::npos)
            << c.bytes;
    }
}

TEST(TextEncoding, EachEncodingHasANameThatReadsBack) {
    for (const Encoding encoding : TextEncoding::everyEncoding)
        EXPECT_EQ(TextEncoding::encodingNamed(TextEncoding::nameOf(encoding)), encoding);
    const std::pair<const char*, std::optional<Encoding>> names[] = {
        {"auto", Encoding::Automatic},
        {"utf-8", Encoding::Utf8},
        {"windows-1250", Encoding::Windows1250},
        {"ISO-8859-2", Encoding::Iso8859_2},
        {"Windows-1252", Encoding::Windows1252},
        {"utf8", std::nullopt},
        {"cp1250", std::nullopt},
        {"latin1", std::nullopt},
        {"", std::nullopt},
        {"windows-1250 ", std::nullopt},
    };
    for (const auto& [name, encoding] : names)
        EXPECT_EQ(TextEncoding::encodingNamed(name), encoding) << name;
}

// Whatever the bytes (from a fixed seed: letters, spaces and bytes past ASCII mixed), every
// reading is well-formed UTF-8, and their Latin-1 reading taken back reads as they do.
TEST(TextEncoding, AnyBytesGiveWellFormedText) {
    std::mt19937 random(1250);
    const std::string alphabet = "aeiouyzAZ \x7F";
    for (int round = 0; round < 5000; ++round) {
        std::string bytes(random() % 12, '\0');
        for (char& byte : bytes)
            byte = random() % 2 ? alphabet[random() % alphabet.size()]
                                : static_cast<char>(0x80 + random() % 0x80);
        for (const Encoding encoding : TextEncoding::everyEncoding) {
            const std::string text = EncodingGuess::decode(bytes, encoding);
            EXPECT_TRUE(TextEncoding::isUtf8(text)) << TextEncoding::nameOf(encoding);
            EXPECT_TRUE(TextEncoding::isUtf8(EncodingGuess::repairLatin1Reading(bytes, encoding)));
            EXPECT_EQ(EncodingGuess::repairLatin1Reading(TextEncoding::fromLatin1(bytes), encoding),
                      text);
        }
        for (const std::string& reading : EncodingGuess::readings(bytes))
            EXPECT_TRUE(TextEncoding::isUtf8(reading));
        EXPECT_EQ(EncodingGuess::readable(bytes), EncodingGuess::decode(bytes));
    }
}

// FFmpeg turns every byte of an ID3 frame marked ISO 8859-1 into the character of that number.
TEST(TextEncoding, TagTextReadAsLatin1IsTakenBackAndDecoded) {
    struct Repair {
        std::string text;
        Encoding forced;
        std::string repaired;
    };
    const std::string windows1250 = "Wspania\xB3"
                                    "a \xA3\xF3"
                                    "d\x9F";
    const std::string iso = "\xA6wiat\xB3o";
    const Repair cases[] = {
        {TextEncoding::fromLatin1(windows1250), Encoding::Automatic, "Wspaniała Łódź"},
        {TextEncoding::fromLatin1(iso), Encoding::Automatic, "Światło"},
        {"Za¿ó³æ gê¶l± ja¼ñ", Encoding::Automatic, "Zażółć gęślą jaźń"},
        // UTF-8 bytes in a frame marked ISO 8859-1.
        {TextEncoding::fromLatin1("Zażółć"), Encoding::Automatic, "Zażółć"},
        // What Latin-1 reads the same stays the same.
        {"Motörhead", Encoding::Automatic, "Motörhead"},
        {"café", Encoding::Automatic, "café"},
        {"Queen", Encoding::Automatic, "Queen"},
        {"", Encoding::Automatic, ""},
        // Text with a character past U+00FF was not read as Latin-1.
        {"Zażółć", Encoding::Automatic, "Zażółć"},
        {"Sm¹ż", Encoding::Automatic, "Sm¹ż"},
        // Forced.
        {TextEncoding::fromLatin1(iso), Encoding::Iso8859_2, "Światło"},
        {TextEncoding::fromLatin1(iso), Encoding::Windows1250, "¦wiatło"},
        {TextEncoding::fromLatin1("żółw"), Encoding::Windows1250, "ĹĽĂłĹ‚w"},
        {TextEncoding::fromLatin1("żółw"), Encoding::Utf8, "żółw"},
        {"Queen", Encoding::Windows1252, "Queen"},
        // Bytes that are no UTF-8 at all are decoded as they are.
        {"\xA3\xF3"
         "d\x9F",
         Encoding::Automatic, "Łódź"},
    };
    for (const Repair& c : cases)
        EXPECT_EQ(EncodingGuess::repairLatin1Reading(c.text, c.forced), c.repaired)
            << TextEncoding::nameOf(c.forced) << ": " << c.text;
}

// Titles and artists in Polish, Czech, German and English, each in every encoding it was written
// in (tag_table.tsv): at least 99 in 100 read right, plain ASCII always as it is. Some read the
// same in every code page ("Müller"); that is the right text too.
TEST(TextEncoding, NinetyNineTagsInAHundredReadRight) {
    const std::optional<std::vector<TagText>> table = readTagTable(TAG_TABLE);
    ASSERT_TRUE(table && !table->empty()) << TAG_TABLE;
    std::size_t right = 0;
    std::string wrong;
    for (const TagText& tag : *table) {
        // The table itself: the bytes are the text in the encoding it names.
        const std::optional<Encoding> written = TextEncoding::encodingNamed(tag.encoding);
        if (written) {
            EXPECT_EQ(EncodingGuess::decode(tag.bytes, *written), tag.text) << tag.text;
        } else {
            EXPECT_EQ(tag.encoding, "ascii");
        }
        const std::string read = EncodingGuess::decode(tag.bytes);
        if (tag.encoding == "ascii") {
            EXPECT_EQ(read, tag.bytes);
        }
        if (read == tag.text)
            ++right;
        else
            wrong += "\n  " + tag.encoding + ": " + tag.text + " read as " + read;
    }
    EXPECT_GE(right * 100, table->size() * 99)
        << right << " of " << table->size() << " right; wrong:" << wrong;
}
