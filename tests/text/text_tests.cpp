// The text library's rules where a slip would be easy to make and hard to see: what counts as an
// address, which addresses name a local file, a dropped list's lines, the table of the kinds the
// player takes, letter case on bytes that are not ASCII.
#include "text/AsciiCase.h"
#include "text/ErrnoText.h"
#include "text/FileUri.h"
#include "text/MediaKinds.h"
#include "text/PathText.h"
#include "text/PercentEscapes.h"
#include "text/ShownText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

TEST(FileUri, AnAddressIsASchemeOfTwoOrMoreCharactersAndTwoSlashesOrFileAndAColon) {
    const std::pair<const char*, bool> cases[] = {
        {"file:///a.mp3", true},
        {"FILE:/a.mp3", true},
        {"file:a.mp3", true},
        {"http://x/a.mp3", true},
        {"h+t-t.p2://x", true},
        {"ab://x", true},
        {"C://Muzyka/a.mp3", false}, // a drive letter, not a scheme
        {"C:\\Muzyka\\a.mp3", false},
        {"nagranie:1.mp3", false},
        {"spotify:track:1", false},
        {"http:/x", false},
        {"1ab://x", false},
        {"a b://x", false},
        {"://x", false},
        {"/a.mp3", false},
        {"", false},
    };
    // Streaming the text names the failing row, since every row shares this one assertion.
    for (const auto& [text, address] : cases)
        EXPECT_EQ(FileUri::isUri(text), address) << text;
}

// The address is judged by its raw characters and the name by its decoded ones. A bare "?" or "#"
// refuses the address, while "%3F" and "%23" become those characters in the file name. An escaped
// slash or zero byte is refused in either letter case, because decoded it would change which file
// the path names. Dots are folded after decoding: "/m/%2E%2E/./a.mp3" reads as "/m/.././a.mp3" and
// comes out as "/a.mp3".
TEST(FileUri, OnlyAPlainAbsolutePathOnThisComputerIsALocalPath) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"file:///a.mp3", "/a.mp3"},
        {"FiLe:///a.mp3", "/a.mp3"},
        {"file:/a.mp3", "/a.mp3"},
        {"file://localhost/a.mp3", "/a.mp3"},
        {"file://LocalHost/a.mp3", "/a.mp3"},
        {"file:///a%20b%3F%23%25.mp3", "/a b?#%.mp3"},
        {"file:///%C5%81%c5%82.mp3", "/Łł.mp3"},
        {"file:///%FF.mp3", "/\xFF.mp3"},
        {"file:///m/x/../a.mp3", "/m/a.mp3"},
        {"file:///m/%2E%2E/./a.mp3", "/a.mp3"},
        {"file:////m//a.mp3", "/m/a.mp3"},
        {"file:///a%2Fb.mp3", std::nullopt},
        {"file:///a%2fb.mp3", std::nullopt},
        {"file:///a%00.mp3", std::nullopt},
        {std::string("file:///a\0.mp3", 14), std::nullopt},
        {"file:///a%2.mp3", std::nullopt},
        {"file:///a%G1.mp3", std::nullopt},
        {"file:///a.mp3%", std::nullopt},
        {"file:///a.mp3?x", std::nullopt},
        {"file:///a.mp3#t", std::nullopt},
        {"file://localhost", std::nullopt},
        {"file://localhost.example/a.mp3", std::nullopt},
        {"file://otherhost/a.mp3", std::nullopt},
        {"file:a.mp3", std::nullopt},
        {"file:", std::nullopt},
        {"http://localhost/a.mp3", std::nullopt},
        {"/a.mp3", std::nullopt},
    };
    for (const auto& [uri, path] : cases)
        EXPECT_EQ(FileUri::toLocalPath(uri), path) << uri;
}

// The callback's return value steers the walk: true goes on to the next line, false ends it. The
// function's own result counts the lines that were given but name no local file.
TEST(FileUri, AUriListGivesTheLocalPathsOfItsAddressLinesInOrder) {
    // Line endings are mixed on purpose. Some lines end in CR LF, one in LF alone and the last in
    // nothing, and one address has blanks around it that must not become part of its path.
    const std::string list = "# from a file manager\r\n"
                             "file:///a.mp3\r\n"
                             "  file:///b%20c.mp3 \t\r\n"
                             "http://example.invalid/x.mp3\r\n"
                             "\r\n"
                             "/bare/path.mp3\r\n"
                             "file:///d.mp3\n"
                             "file:///e.mp3";
    Strings all;
    const std::size_t notLocal = FileUri::forEachLocalPath(list, [&](std::string path) {
        all.push_back(std::move(path));
        return true;
    });
    EXPECT_EQ(all, (Strings{"/a.mp3", "/b c.mp3", "/d.mp3", "/e.mp3"}));
    EXPECT_EQ(notLocal, 2u); // the web address and the bare path; not the comment or the blank
    Strings first;
    // The callback refuses more after the first path, so the three later local files must not be
    // handed over.
    FileUri::forEachLocalPath(list, [&](std::string path) {
        first.push_back(std::move(path));
        return false;
    });
    EXPECT_EQ(first, Strings{"/a.mp3"});
}

// The spelling comes from the text alone, with no look at the disk, so none of these folders has
// to exist. In "/m/x/y/../../a.mp3" the first ".." drops "y" and the second drops "x", leaving
// "/m/a.mp3". At the root there is nothing to drop and ".." vanishes. Only whole "." and ".."
// parts count: "...", "..a" and "b.." are ordinary names.
TEST(PathText, AnAbsolutePathHasOneSpellingReadOffItsText) {
    const std::pair<const char*, const char*> cases[] = {
        {"/m/a.mp3", "/m/a.mp3"},
        {"/m/./a.mp3", "/m/a.mp3"},
        {"/m//x///a.mp3", "/m/x/a.mp3"},
        {"/m/x/../a.mp3", "/m/a.mp3"},
        {"/m/x/y/../../a.mp3", "/m/a.mp3"},
        {"/../../a.mp3", "/a.mp3"},
        {"/m/..", "/"},
        {"/", "/"},
        {"//", "/"},
        {"/m/x/", "/m/x"},
        {"/m/x/.", "/m/x"},
        {"/m/...", "/m/..."},
        {"/m/..a/b..", "/m/..a/b.."},
        {"/m/\xFF/../a.mp3", "/m/a.mp3"},
        // Names without a folder are not the player's to spell.
        {"a.mp3", "a.mp3"},
        {"../a.mp3", "../a.mp3"},
        {"", ""},
    };
    for (const auto& [path, canonical] : cases)
        EXPECT_EQ(PathText::canonical(path), canonical) << path;
}

// The order matters as much as the content: patterns, names and types are compared in table order,
// so a row added or moved in the table changes the strings expected here.
TEST(MediaKinds, TheDialogsPatternsTheNamesAndTheMimeTypesFollowTheTable) {
    EXPECT_EQ(MediaKinds::namePatterns(MediaKinds::Group::Audio),
              "*.mp3 *.wav *.wma *.flac *.ogg *.oga *.opus *.m4a *.aac *.mka *.aiff *.aif *.wv");
    EXPECT_EQ(MediaKinds::namePatterns(MediaKinds::Group::Video),
              "*.avi *.wmv *.asf *.mp4 *.m4v *.mkv *.webm");
    // Media is audio followed by video, joined by one space, with nothing of the playlists.
    EXPECT_EQ(MediaKinds::namePatterns(MediaKinds::Group::Media),
              MediaKinds::namePatterns(MediaKinds::Group::Audio) + " " +
                  MediaKinds::namePatterns(MediaKinds::Group::Video));
    EXPECT_EQ(MediaKinds::namePatterns(MediaKinds::Group::Playlists), "*.pls *.m3u *.m3u8");
    // A kind is named once however many extensions it has, so seven video patterns give five
    // names. Commas part the names except the last two, which the caller's word joins with the
    // spaces it brings along.
    EXPECT_EQ(MediaKinds::names(MediaKinds::Group::Video, " i "), "AVI, WMV, MP4, MKV i WebM");
    EXPECT_EQ(MediaKinds::names(MediaKinds::Group::Playlists, " ani "), "PLS ani M3U");
    const std::vector<std::string_view> types = MediaKinds::mimeTypes();
    const Strings offered(types.begin(), types.end());
    // The media types open the list and the playlist types end it, so checking both ends fixes the
    // order of the two groups without spelling out the whole list.
    EXPECT_EQ(Strings(offered.begin(), offered.begin() + 4),
              (Strings{"audio/mpeg", "audio/x-wav", "audio/wav", "audio/x-ms-wma"}));
    EXPECT_EQ(Strings(offered.end() - 5, offered.end()),
              (Strings{"audio/x-scpls", "audio/x-mpegurl", "audio/mpegurl",
                       "application/vnd.apple.mpegurl", "application/x-mpegurl"}));
    // A count of exactly one fails both for a type that is missing and for one listed twice.
    for (const char* type : {"audio/flac", "audio/x-vorbis+ogg", "audio/x-opus+ogg", "audio/mp4",
                             "audio/aac", "audio/x-matroska", "audio/x-aiff", "audio/x-wavpack",
                             "video/x-ms-asf", "video/mp4", "video/x-matroska", "video/webm"})
        EXPECT_EQ(std::count(offered.begin(), offered.end(), type), 1) << type;
}

// A later row must keep to what the lookups rely on: lower case with the dot, and each
// extension of one kind only, or a file would be taken as media and as a playlist at once.
TEST(MediaKinds, EveryExtensionIsLowerCaseWithItsDotAndOfOneKindOnly) {
    // One set serves both tables. An extension repeated inside a kind, between two kinds or
    // between media and playlists fails at the same insert.
    std::set<std::string_view> seen;
    for (const auto* kinds : {&MediaKinds::media(), &MediaKinds::playlists()}) {
        for (const MediaKinds::Kind& kind : *kinds) {
            EXPECT_FALSE(kind.extensions.empty());
            EXPECT_FALSE(kind.mimeTypes.empty());
            for (const std::string_view extension : kind.extensions) {
                // The length check comes first, so front() is not called on an empty extension,
                // and it also rules out a lone dot.
                EXPECT_TRUE(extension.size() > 1 && extension.front() == '.') << extension;
                EXPECT_EQ(AsciiCase::lowered(extension), extension);
                EXPECT_TRUE(seen.insert(extension).second) << extension << " twice";
            }
        }
    }
}

// Only the end of the last path component decides. The folder in "/m/x.mp3/plik" does not make the
// file media, ".mp3.txt" and ".flac.part" count by their last extension, and "mp3" without a dot
// is just a name. Near misses such as ".mp" and ".mp33" show that the whole extension has to
// match.
TEST(MediaKinds, AKindIsToldByTheExtensionOfTheFileNameInAnyLetterCase) {
    struct Case {
        const char* path;
        bool media;
        bool playlist;
    };
    const Case cases[] = {
        {"/m/a.mp3", true, false},        {"/m/A.Mp3", true, false},
        {"/m/clip.WMV", true, false},     {"/m/lista.M3U8", false, true},
        {"lista.pls", false, true},       {"/m/a.mp3.txt", false, false},
        {"/m/x.mp3/plik", false, false},  {"/m/mp3", false, false},
        {"/m/a.mp", false, false},        {"/m/a.mp33", false, false},
        {"/m/\xC4\x84.WAV", true, false}, // a UTF-8 name, an ASCII extension
        {"/m/a.FLAC", true, false},       {"/m/a.Ogg", true, false},
        {"/m/a.oga", true, false},        {"/m/a.OPUS", true, false},
        {"/m/a.M4a", true, false},        {"/m/a.aac", true, false},
        {"/m/a.mka", true, false},        {"/m/a.AIFF", true, false},
        {"/m/a.aif", true, false},        {"/m/a.WV", true, false},
        {"/m/f.MP4", true, false},        {"/m/f.mkv", true, false},
        {"/m/f.WebM", true, false},       {"/m/f.asf", true, false},
        {"/m/a.flac.part", false, false}, {"/m/a.og", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MediaKinds::isMedia(c.path), c.media) << c.path;
        EXPECT_EQ(MediaKinds::isPlaylist(c.path), c.playlist) << c.path;
        // opens() must agree with the other two on every row, so a file accepted there can also be
        // told apart as media or playlist.
        EXPECT_EQ(MediaKinds::opens(c.path), c.media || c.playlist) << c.path;
    }
}

// The signs "@", "[", "`" and "{" sit directly beside the ranges A to Z and a to z, so a range
// check off by one would change them. In "ŁÓDŹ" only the D is an ASCII letter and only it is
// lowered.
TEST(AsciiCase, OnlyAToZChangeAndBytesBeyondAsciiStayAsTheyAre) {
    EXPECT_EQ(AsciiCase::lowered("ŁÓDŹ.MP3 [AZ@`{]"), "ŁÓdŹ.mp3 [az@`{]");
    EXPECT_TRUE(AsciiCase::equal("LocalHost", "localhost"));
    EXPECT_FALSE(AsciiCase::equal("Ł", "ł"));
    EXPECT_TRUE(AsciiCase::endsWith("/m/LISTA.M3U8", ".m3u8"));
    // A text shorter than the suffix is simply no match; the comparison must not reach back before
    // its start.
    EXPECT_FALSE(AsciiCase::endsWith("u8", ".m3u8"));
    EXPECT_TRUE(AsciiCase::startsWith("#EXTINF:1,x", "#extinf:"));
}

// The leading "x" shows that append() adds to what is there, and it puts the escape at index 1.
// One character plus "%" and two digits make the four that are checked before byteAt() reads them.
// For byte 0 the result has to be a present zero, which is not the same as nothing.
TEST(PercentEscapes, EveryByteSurvivesItsEscape) {
    for (int value = 0; value < 256; ++value) {
        std::string text = "x";
        PercentEscapes::append(text, static_cast<char>(value));
        ASSERT_EQ(text.size(), 4u);
        EXPECT_EQ(PercentEscapes::byteAt(text, 1), static_cast<char>(value)) << text;
    }
    EXPECT_EQ(PercentEscapes::byteAt("%4", 0), std::nullopt);
    EXPECT_EQ(PercentEscapes::byteAt("%4g", 0), std::nullopt);
}

// What a tag holds besides its text never reaches the window: no control characters, no
// byte-order marks, and no direction of writing that runs on past the text's end.
TEST(ShownText, LeavesOutControlsAndClosesWhatTheTextOpened) {
    const std::pair<std::string, std::string> cases[] = {
        {"Queen", "Queen"},
        {"", ""},
        {"Wspaniała Łódź", "Wspaniała Łódź"},
        {"\uFEFFTitle", "Title"},
        {"Ti\uFEFFtle\uFEFF", "Title"},
        {"A\x01\x07\x1B[31mB\x7F", "A[31mB"},
        {"A\u0085B\u009BC", "ABC"}, // C1 controls
        {"Line\nbreak\tand\rtab\u2028", "Line break and tab "},
        {std::string("Nul\0here", 8), "Nulhere"},
        // An override or embedding left open is closed where the text ends.
        {"\u202Eevil.mp3", "\u202Eevil.mp3\u202C"},
        {"a\u202Bb\u202Dc", "a\u202Bb\u202Dc\u202C\u202C"},
        {"\u2067عربي", "\u2067عربي\u2069"},
        {"\u2068x\u202Ey", "\u2068x\u202Ey\u202C\u2069"},
        // What the text closes itself stays as it is.
        {"\u202Eabc\u202C def", "\u202Eabc\u202C def"},
        {"\u2066x\u202Ay\u2069z", "\u2066x\u202Ay\u2069z"},
        // A closing one with nothing of the text's own to close would close the window's.
        {"x\u202C\u2069y", "xy"},
        {"\u2066a\u202Cb\u2069", "\u2066ab\u2069"}, // a PDF never closes past an isolate
        // Bytes that are no UTF-8 come out well-formed.
        {"a\xFF"
         "b",
         "a\uFFFDb"},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(ShownText::clean(text), shown) << text;
    // isPlain() holds for printable ASCII text; one tab or one letter beyond ASCII is enough to
    // make it false.
    EXPECT_TRUE(ShownText::isPlain("AC/DC - Back In Black (1980)"));
    EXPECT_FALSE(ShownText::isPlain("tab\there"));
    EXPECT_FALSE(ShownText::isPlain("Łódź"));
}

// Only ENOENT and EACCES have wording of their own here. The remaining codes must give exactly
// what polish() gives, including a bare number that has no name in the list.
TEST(ErrnoText, LookingAtANamedFileSaysMoreOnlyWhereItKnowsMore) {
    EXPECT_EQ(ErrnoText::whyNotFound(ENOENT), "nie ma takiego pliku");
    EXPECT_EQ(ErrnoText::whyNotFound(EACCES), "brak dostępu do folderu, w którym leży");
    for (const int error : {ENOTDIR, ENAMETOOLONG, ELOOP, EIO, 4321})
        EXPECT_EQ(ErrnoText::whyNotFound(error), ErrnoText::polish(error)) << error;
}

} // namespace
