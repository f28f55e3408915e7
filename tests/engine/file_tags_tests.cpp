// Tags as the real engine reads them with a file's length: each container's own way of keeping
// them, the pictures inside, and the form in which the engine module hands them over.
#include "core/TagText.h"
#include "engine/FileTags.h"
#include "engine/Id3Latin1Texts.h"
#include "engine/MediaEngine.h"
#include "engine/length/MediaLength.h"
#include "tests/support/Fixtures.h"
#include "text/TextEncoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

const FileTags written{"Wspaniała Łódź", "Zespół Żółw", "Pierwsza", "3/12", "2004", "Rock", false};

FileTags withCover(FileTags tags) {
    tags.coverInside = true;
    return tags;
}

std::string describedAsText(const std::string& path, int& seconds) {
    std::array<char, 8192> lines{};
    seconds = OpisPliku(path.c_str(), lines.data(), static_cast<int>(lines.size()));
    return lines.data();
}

// ID3v2 tags made byte by byte: sizes as each version writes them.
std::string bigEndian(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

std::string syncsafe(std::uint32_t value) {
    return {static_cast<char>((value >> 21) & 0x7F), static_cast<char>((value >> 14) & 0x7F),
            static_cast<char>((value >> 7) & 0x7F), static_cast<char>(value & 0x7F)};
}

std::string frame(int version, const std::string& id, const std::string& body, int flags = 0) {
    if (version == 2)
        return id + bigEndian(static_cast<std::uint32_t>(body.size()), 3) + body;
    const std::string size = version == 4 ? syncsafe(static_cast<std::uint32_t>(body.size()))
                                          : bigEndian(static_cast<std::uint32_t>(body.size()), 4);
    return id + size + bigEndian(static_cast<std::uint32_t>(flags), 2) + body;
}

std::string tag(int version, const std::string& frames, int flags = 0) {
    const std::string body = frames + std::string(8, '\0'); // and some padding
    return "ID3" + std::string{static_cast<char>(version), '\0', static_cast<char>(flags)} +
           syncsafe(static_cast<std::uint32_t>(body.size())) + body;
}

// Unsynchronisation: a 0x00 after each 0xFF.
std::string unsynchronised(const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
        out += c;
        if (static_cast<unsigned char>(c) == 0xFF)
            out += '\0';
    }
    return out;
}

std::vector<std::string> latin1Texts(const std::string& file) {
    return Id3Latin1Texts::read([&](std::uint64_t offset, unsigned char* into, std::size_t size) {
        if (offset >= file.size())
            return std::size_t{0};
        const std::size_t got = std::min<std::size_t>(size, file.size() - offset);
        std::memcpy(into, file.data() + offset, got);
        return got;
    });
}

const std::string latin1 = std::string(1, '\0');
const std::string windows1250 = "Wspania\xB3"
                                "a \xA3\xF3"
                                "d\x9F";
const std::string latin1Reading = TextEncoding::fromLatin1(windows1250);

} // namespace

TEST(Id3Latin1Texts, AreTheFramesMarkedIso8859_1AsLibavformatReadsThem) {
    using namespace std::string_literals;
    using Texts = std::vector<std::string>;
    const std::string audio = "\xFF\xFB\x90\x64" + std::string(40, '\0');
    const std::string utf16 = "\x01\xFF\xFE"
                              "S\0\xF8\0r\0e\0n\0"s;
    // Each kind of frame: one marked ISO-8859-1, one UTF-16, plain ASCII, the user's own (TXXX,
    // its value after its description), and text up to its first NUL.
    EXPECT_EQ(latin1Texts(tag(3, frame(3, "TIT2", latin1 + windows1250) + frame(3, "TPE1", utf16) +
                                     frame(3, "TALB", latin1 + "Plain") +
                                     frame(3, "TXXX", latin1 + "ARTIST\0\xAF\xF3\xB3w"s) +
                                     frame(3, "TCON", latin1 + "\xE9t\xE9\0\xFFjunk"s)) +
                          audio),
              (Texts{latin1Reading, "¯ó³w", "été"}));
    // ID3v2.2's names; ID3v2.4's frames unsynchronised, with the length of their data before it.
    EXPECT_EQ(latin1Texts(tag(2, frame(2, "TT2", latin1 + windows1250)) + audio),
              Texts{latin1Reading});
    const std::string text = latin1 + "\xFF\xE0\xFFj";
    EXPECT_EQ(latin1Texts(tag(4, frame(4, "TIT2",
                                       syncsafe(static_cast<std::uint32_t>(text.size())) +
                                           unsynchronised(text),
                                       0x0003)) +
                          audio),
              Texts{"ÿàÿj"});
    // A whole ID3v2.3 tag unsynchronised, with an extended header; a second tag after it.
    const std::string extended = bigEndian(6, 4) + std::string(6, '\0');
    EXPECT_EQ(
        latin1Texts(tag(3, unsynchronised(extended + frame(3, "TIT2", latin1 + "\xFF\xE9")), 0xC0) +
                    tag(4, frame(4, "TALB", latin1 + windows1250)) + audio),
        (Texts{"ÿé", latin1Reading}));
    // In a WAV's chunk of tags (after a chunk of odd size and its padding), and in an AIFF's.
    const std::string id3 = tag(3, frame(3, "TIT2", latin1 + windows1250));
    const auto littleEndian = [](std::size_t value) {
        std::string bytes = bigEndian(static_cast<std::uint32_t>(value), 4);
        return std::string(bytes.rbegin(), bytes.rend());
    };
    EXPECT_EQ(latin1Texts("RIFF" + littleEndian(0) + "WAVEfmt " + littleEndian(3) + "abc\0id3 "s +
                          littleEndian(id3.size()) + id3),
              Texts{latin1Reading});
    EXPECT_EQ(latin1Texts("FORM" + bigEndian(0, 4) + "AIFFCOMM" + bigEndian(2, 4) + "xxID3 " +
                          bigEndian(static_cast<std::uint32_t>(id3.size()), 4) + id3),
              Texts{latin1Reading});
    // Compressed frames, frames longer than their tag, no tag at all: nothing.
    EXPECT_EQ(latin1Texts(tag(3, frame(3, "TIT2", latin1 + windows1250, 0x0080)) + audio), Texts{});
    std::string cut = tag(3, frame(3, "TIT2", latin1 + windows1250));
    cut.resize(cut.size() - 12);
    EXPECT_EQ(latin1Texts(cut), Texts{});
    EXPECT_EQ(latin1Texts(audio), Texts{});
    EXPECT_EQ(latin1Texts(""), Texts{});
}

TEST(FileTagsOfEachContainer, AreReadWithTheLength) {
    // ID3v2, Vorbis comments (FLAC, Ogg, Opus), MP4 atoms, Matroska, APE (WavPack), ASF.
    for (const char* name : {"tagged.mp3", "tagged.flac", "tagged.ogg", "tagged.opus", "tagged.m4a",
                             "tagged.mka", "tagged.wv", "tagged.wma"}) {
        const MediaLength::Description description = MediaLength::describe(fixture(name));
        EXPECT_EQ(description.seconds, 2) << name;
        EXPECT_EQ(description.tags, written) << name << ": " << description.tags.lines();
    }
}

TEST(FileTagsOfEachContainer, SayWhetherAPictureIsInside) {
    for (const char* name : {"tagged-cover.mp3", "tagged-cover.flac", "tagged-cover.m4a"}) {
        EXPECT_EQ(MediaLength::describe(fixture(name)).tags, withCover(written)) << name;
        const std::string picture = MediaLength::embeddedPicture(fixture(name));
        EXPECT_EQ(picture.substr(0, 8), "\x89PNG\r\n\x1a\n") << name;
    }
    EXPECT_FALSE(MediaLength::describe(fixture("tagged.mp3")).tags.coverInside);
    EXPECT_EQ(MediaLength::embeddedPicture(fixture("tagged.mp3")), "");
    EXPECT_EQ(MediaLength::embeddedPicture(fixture("text.mp3")), "");
}

TEST(FileTagsOfEachContainer, EightBitTextComesAsTheFileHoldsIt) {
    // ID3v1 gives its bytes; an ID3v2 frame marked ISO-8859-1 comes as Latin-1 read into UTF-8.
    // Which of them is Windows-1250 is for the reader to decide (TagText).
    const FileTags v1 = MediaLength::describe(fixture("id3v1-cp1250.mp3")).tags;
    EXPECT_EQ(v1.title, "Wspania\xb3"
                        "a \xa3\xf3"
                        "d\x9f");
    EXPECT_EQ(v1.track, "3");
    EXPECT_EQ(v1.genre, "Rock"); // ID3v1's genre number, named
    const FileTags v2 = MediaLength::describe(fixture("id3v2-latin1-cp1250.mp3")).tags;
    EXPECT_EQ(v2.title, "Wspania\u00b3a \u00a3\u00f3d\u009f");

    // And the reader makes both out.
    for (const FileTags& tags : {v1, v2}) {
        const FileTags readable = TagText::readable(tags);
        EXPECT_EQ(readable.title, "Wspaniała Łódź");
        EXPECT_EQ(readable.artist, "Zespół Żółw");
    }
}

TEST(FileTagsOfEachContainer, UnicodeTextIsWhatItSaysThoughItsLettersAreInLatin1) {
    // ID3v2.4 frames marked UTF-8, Vorbis comments, MP4 atoms: none is a Latin-1 reading, and
    // none is read as Windows-1250 ("Seńor Coconut", "Sřren", "Ćnima").
    for (const char* name : {"unicode-latin1-letters.mp3", "unicode-latin1-letters.flac",
                             "unicode-latin1-letters.m4a"}) {
        const FileTags tags = MediaLength::describe(fixture(name)).tags;
        EXPECT_EQ(tags.latin1Readings, 0u) << name;
        const FileTags readable = TagText::readable(tags);
        EXPECT_EQ(readable.title, "Señor Coconut") << name;
        EXPECT_EQ(readable.artist, "Søren") << name;
        EXPECT_EQ(readable.album, "Ánima") << name;
    }
    // Frames marked UTF-16 beside one marked ISO-8859-1 that holds Windows-1250: each text as
    // its own frame says, through the engine's lines too.
    int seconds = 0;
    const FileTags tags =
        FileTags::fromLines(describedAsText(fixture("id3v2-utf16-beside-latin1.mp3"), seconds));
    EXPECT_TRUE(tags.isLatin1Reading(&FileTags::title));
    EXPECT_FALSE(tags.isLatin1Reading(&FileTags::artist));
    const FileTags readable = TagText::readable(tags);
    EXPECT_EQ(readable.title, "Wspaniała Łódź");
    EXPECT_EQ(readable.artist, "Søren");
    EXPECT_EQ(readable.album, "Ánima");
}

TEST(FileTagsOfEachContainer, NoTagsNoFileAndNoMediaAreToldApart) {
    EXPECT_TRUE(MediaLength::describe(fixture("tone.wav")).tags.empty());
    EXPECT_EQ(MediaLength::describe(fixture("text.mp3")).seconds, MediaLength::unreadable);
    EXPECT_EQ(MediaLength::describe(fixture("no-such-file.mp3")).seconds, MediaLength::noFile);
}

TEST(EngineFileDescription, CarriesTheTagsAndTheLengthInOneCall) {
    int seconds = 0;
    const std::string lines = describedAsText(fixture("tagged-cover.flac"), seconds);
    EXPECT_EQ(seconds, 2);
    EXPECT_EQ(FileTags::fromLines(lines), withCover(written));
    EXPECT_EQ(describedAsText(fixture("no-such-file.mp3"), seconds), "");
    EXPECT_EQ(seconds, -2);

    // A buffer too small for all: cut, never in the middle of a character, always ended.
    std::array<char, 24> small{};
    small.fill('x');
    OpisPliku(fixture("tagged.mp3").c_str(), small.data(), static_cast<int>(small.size()));
    const std::string cut = small.data();
    EXPECT_EQ(cut, "title\tWspaniała Łód"); // 22 bytes: "ź" would take two more than 23
    EXPECT_EQ(Okladka(fixture("tagged-cover.mp3").c_str(), nullptr, 0),
              static_cast<int>(MediaLength::embeddedPicture(fixture("tagged-cover.mp3")).size()));
}

TEST(FileTagsText, GoesBothWaysAndKeepsEachTagOnItsLine) {
    const FileTags odd{"a\tb\nc", "", "x\ry", "1", "", "\xff\xfe", true};
    const FileTags back = FileTags::fromLines(odd.lines());
    EXPECT_EQ(back.title, "a b c");
    EXPECT_EQ(back.album, "x y");
    EXPECT_EQ(back.genre, "\xff\xfe");
    EXPECT_TRUE(back.coverInside);
    FileTags titleOnly;
    titleOnly.title = "T";
    EXPECT_EQ(FileTags::fromLines("newer\tthing\ntitle\tT\nbroken line\n"), titleOnly);
    EXPECT_EQ(FileTags::fromLines("title\t" + std::string(5000, 'a')).title.size(),
              FileTags::longestText);
}

TEST(FileTagsText, SaysWhichTextsAreLatin1Readings) {
    FileTags tags;
    tags.title = "Wspania\u00b3a";
    tags.artist = "Señor Coconut";
    tags.album = "Plain";
    tags.setLatin1Reading(&FileTags::title, true);
    EXPECT_EQ(tags.lines(), "title\tWspania\u00b3a\nartist\tSeñor Coconut\nalbum\tPlain\n"
                            "latin1\ttitle\n");
    EXPECT_EQ(FileTags::fromLines(tags.lines()), tags);
    tags.setLatin1Reading(&FileTags::title, false);
    EXPECT_EQ(FileTags::fromLines(tags.lines()), tags);

    // Lines an older version kept do not tell: any text past ASCII may be a Latin-1 reading.
    const FileTags older = FileTags::fromLines("title\tWspania\u00b3a\nalbum\tPlain\n");
    EXPECT_TRUE(older.isLatin1Reading(&FileTags::title));
    EXPECT_FALSE(older.isLatin1Reading(&FileTags::album));
    // A mark on a text there is not marks nothing.
    EXPECT_TRUE(FileTags::fromLines("latin1\ttitle genre\n").empty());
}

// A text too long is cut before the character the cut would split, never inside it.
TEST(FileTagsText, IsCutBetweenCharacters) {
    const std::string cjk = [] {
        std::string text;
        while (text.size() < 2 * FileTags::longestText)
            text += "東京事変";
        return text;
    }();
    struct Case {
        std::string text;
        std::size_t cutTo;
    };
    const Case cases[] = {
        {cjk, 510},                                        // three bytes a character
        {std::string(511, 'a') + "ł" + "x", 511},          // two
        {std::string(510, 'a') + "ł" + "x", 512},          // whole at the end
        {std::string(509, 'a') + "\xF0\x9F\x8E\xB5", 509}, // four
        {std::string(511, 'a') + "\xB3\xB3", 512},         // 8-bit bytes stay as they come
        {std::string(600, '\x9F'), 512},
    };
    for (const Case& c : cases) {
        const std::string_view cut = FileTags::cut(c.text);
        EXPECT_EQ(cut.size(), c.cutTo) << c.text.substr(505);
        EXPECT_EQ(FileTags::fromLines("title\t" + c.text).title, cut);
    }
}
