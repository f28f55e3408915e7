// Tags as the real engine reads them with a file's length: each container's own way of keeping
// them, the pictures inside, and the form in which the engine module hands them over.
#include "core/TagText.h"
#include "engine/FileTags.h"
#include "engine/MediaEngine.h"
#include "engine/length/MediaLength.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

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

} // namespace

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
