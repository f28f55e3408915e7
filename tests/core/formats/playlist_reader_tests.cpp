// Reading playlist files of ours and of other players: formats told by their contents, entries
// as raw-string inputs against the entries expected, the limits on what is read, and the M3U8
// export read back.
#include "core/Playlist.h"
#include "core/formats/M3uFormat.h"
#include "core/formats/PlaylistFile.h"
#include "core/formats/PlaylistFormat.h"
#include "core/formats/PlaylistReader.h"
#include "files/DiskFile.h"
#include "files/FileError.h"
#include "messages/Messages.h"
#include "tests/support/TestFolder.h"
#include "text/MediaKinds.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <set>
#include <tuple>

using namespace std::string_literals;
using Entries = std::vector<PlaylistEntry>;
using Strings = std::vector<std::string>;

// Feeds byte strings to PlaylistReader, and files on the disk to PlaylistFile, and compares the
// kind, entries and skip counts that come out. Tests on strings go through read(), which hands the
// reader a Disk's lookup, so a test can pretend that files exist and see which were asked for.
// expectCases() runs a table under one playlist name, since the name gives the folder for relative
// paths and can settle the kind. This printer stays outside the unnamed namespace, beside
// PlaylistEntry, because GoogleTest finds it by argument-dependent lookup.
void PrintTo(const PlaylistEntry& entry, std::ostream* out) {
    *out << "{" << testing::PrintToString(entry.path) << ", " << testing::PrintToString(entry.title)
         << ", " << testing::PrintToString(entry.seconds) << "}";
}

namespace {

// The files that exist, for the reader to match names against.
struct Disk {
    std::set<std::string> files;
    // Mutable because the lookup made by the const exists() writes here. A test reads it to learn
    // whether the reader asked about a path at all.
    mutable std::vector<std::string> asked;
    // The function returned holds a pointer to this Disk, so the Disk must outlive each use of it.
    EntryPath::FileExists exists() const {
        return [this](const std::string& path) {
            asked.push_back(path);
            return files.count(path) > 0;
        };
    }
};

// The default Disk is a temporary that lives until the end of the full expression calling read(),
// which is long enough for the lookup pointing into it. With no files in it, a name in an old
// encoding finds no match and keeps its bytes.
PlaylistContents read(const std::string& bytes, const std::string& name,
                      const Disk& disk = Disk{}) {
    return PlaylistReader::read(bytes, name, disk.exists());
}

// A title or length left out is std::nullopt, which does not equal an empty title or a length of
// 0. A case that leaves them out therefore demands that the reader gives none.
PlaylistEntry at(const std::string& path, std::optional<std::string> title = std::nullopt,
                 std::optional<std::int64_t> seconds = std::nullopt) {
    return {path, std::move(title), seconds};
}

Entries plain(const std::vector<std::string>& paths) {
    Entries entries;
    for (const std::string& path : paths)
        entries.push_back(at(path));
    return entries;
}

// The start of a test's input, enough to tell which it is.
std::string shown(const std::string& bytes) {
    // Some inputs run to thousands of bytes. One of 4109 bytes prints its first 100, with
    // unprintable ones escaped, and then its size.
    return testing::PrintToString(bytes.substr(0, 100)) +
           (bytes.size() > 100 ? " (" + std::to_string(bytes.size()) + " bytes)" : "");
}

struct Case {
    std::string bytes;
    Entries entries;
    // The counts start at zero, so a case that names none still checks that nothing was skipped.
    std::size_t skippedUrls = 0;
    std::size_t skippedLongLines = 0;
};

void expectCases(const std::vector<Case>& cases, const std::string& name, PlaylistKind kind) {
    for (const Case& c : cases) {
        const PlaylistContents contents = read(c.bytes, name);
        EXPECT_EQ(contents.kind, kind) << shown(c.bytes);
        EXPECT_EQ(contents.entries, c.entries) << shown(c.bytes);
        EXPECT_EQ(contents.skippedUrls, c.skippedUrls) << shown(c.bytes);
        EXPECT_EQ(contents.skippedLongLines, c.skippedLongLines) << shown(c.bytes);
    }
}

struct Files : ::testing::Test {
    TestFolder folder;
};

TEST(OwnPlaylists, LoadExactlyAsTheirOwnRulesSayWhateverTheirName) {
    const std::string cases[] = {
        "/a.mp3\r\n/b c.wav\r\n",
        "x.mp3\ny.mp3\n",
        "/a.mp3\r\n/b.mp3",
        "/a\rb.mp3\r\n",
        "/a.mp3\r\r\n",
        "/a.mp3\r",
        "/a.mp3\r\n\x1A/b.mp3\r\n",
        "/a.m\x1Ap3\r\n/b.mp3\r\n",
        "/a.mp3\r\n\r\n\n/b.mp3\r\n\r\n",
        "/a.mp3\0tail\r\n/b.mp3\r\n"s,
        "\0/a.mp3\n"s,
        "",
        "\r\n",
        "/zażółć gęślą jaźń.mp3\r\n",
        "\xff\xfe/not-utf8\x80.mp3\n",
        "#EXTINF:1,x\r\n/a.mp3\r\n", // not a header when it does not come first
        "C:\\Muzyka\\a.mp3\r\nMuzyka\\b.mp3\r\n",
        " /a.mp3 \r\n",
    };
    // The expected entries come from PlaylistFormat::parse itself, so the reader is held to agree
    // with it, stray CRs, NULs and 0x1A bytes included. This works only for inputs without URLs or
    // overlong lines, which the reader treats in its own way, and for names that do not end in an
    // M3U extension.
    for (const std::string& bytes : cases)
        for (const char* name : {"/listy/lista.pls", "/listy/lista", "lista.txt"}) {
            const PlaylistContents contents = read(bytes, name);
            EXPECT_EQ(contents.kind, PlaylistKind::Own) << name;
            EXPECT_EQ(contents.entries, plain(PlaylistFormat::parse(bytes)))
                << shown(bytes) << " " << name;
        }
}

TEST(OwnPlaylists, SkipAndCountURLsAndLinesLongerThanAPath) {
    // A line of 4095 bytes is still a path; with a slash before it, it has 4096 and is skipped.
    // The second use below keeps the 4095 bytes as a relative path, not joined to /listy, for a
    // list of our own keeps paths as written.
    const std::string longest(4095, 'p');
    expectCases(
        {
            {"/a.mp3\r\nhttp://radio.example/strumien\r\nrtsp://x/y\r\n/b.mp3\r\n",
             plain({"/a.mp3", "/b.mp3"}), 2},
            {"/" + longest + "\r\n", {}, 0, 1},
            {"/a.mp3\r\n" + longest + "\r\n/" + std::string(20000, 'x') + "\r\n",
             plain({"/a.mp3", longest}), 0, 1},
            {"file:///muzyka/a%20b.mp3\r\n", plain({"/muzyka/a b.mp3"})},
        },
        "/listy/lista.pls", PlaylistKind::Own);
}

TEST(PlaylistLimits, AFiftyMegabyteLineIsOneSkippedLine) {
    // The path after the huge line shows that reading picks up again at the next line break. A
    // count of one shows that the line was not cut up and counted in pieces.
    const std::string huge = "/a.mp3\n" + std::string(50 << 20, 'x') + "\n/b.mp3\n";
    for (const char* name : {"/l/x.pls", "/l/x.m3u"}) {
        const PlaylistContents contents = read(huge, name);
        EXPECT_EQ(contents.entries, plain({"/a.mp3", "/b.mp3"})) << name;
        EXPECT_EQ(contents.skippedLongLines, 1u) << name;
    }
    // Here the long line is a title, not a path. Its entry stays, without a title, and the line is
    // still counted. The name has no extension, so the section header alone makes this a PLS file.
    const PlaylistContents pls =
        read("[playlist]\nFile1=/a.mp3\nTitle1=" + std::string(50 << 20, 'x') + "\nFile2=/b.mp3\n",
             "/l/x");
    EXPECT_EQ(pls.entries, plain({"/a.mp3", "/b.mp3"}));
    EXPECT_EQ(pls.skippedLongLines, 1u);
}

TEST(PlaylistKinds, AreToldByTheContentsBeforeTheName) {
    // A header counts only as the first thing in the file after a byte-order mark, blank lines or
    // spaces, in either case of letters. Without one, the name chooses between M3U and our own
    // format. The extension .pls alone gives Own, since our own lists carry it too.
    const std::tuple<std::string, std::string, PlaylistKind> cases[] = {
        {"#EXTM3U\n/a.mp3\n", "/l/lista.pls", PlaylistKind::M3u},
        {"\xEF\xBB\xBF#EXTM3U\r\n", "/l/lista", PlaylistKind::M3u},
        {"\n  \r\n #extm3u tvg-shift=1\n", "/l/lista.txt", PlaylistKind::M3u},
        {"[playlist]\nFile1=/a.mp3\n", "/l/lista.m3u", PlaylistKind::Pls},
        {"\xEF\xBB\xBF[Playlist] \r\n", "/l/lista", PlaylistKind::Pls},
        {"/a.mp3\r\n", "/l/lista.m3u", PlaylistKind::M3u},
        {"/a.mp3\r\n", "/l/LISTA.M3U8", PlaylistKind::M3u},
        {"/a.mp3\r\n", "/l/lista.pls", PlaylistKind::Own},
        {"/a.mp3\r\n", "/l/lista", PlaylistKind::Own},
        {"/a.mp3\r\n#EXTM3U\r\n", "/l/lista.pls", PlaylistKind::Own},
        {"/a.mp3\r\n[playlist]\r\n", "/l/lista.pls", PlaylistKind::Own},
        {"", "/l/lista.pls", PlaylistKind::Own},
    };
    for (const auto& [bytes, name, kind] : cases)
        EXPECT_EQ(PlaylistReader::kindOf(bytes, name), kind) << shown(bytes) << " " << name;
}

TEST(M3uPlaylists, ReadingRules) {
    const std::string header = "#EXTM3U\n";
    // Relative entries start from /listy, and ".." at the root stays there:
    // /listy/pod/../../../e.mp3 goes up to /listy, to / and no further, giving /e.mp3. An #EXTINF
    // before a skipped URL is used up by it, so the /a.mp3 after the radio address has no title. A
    // length that is negative, zero, too large or no number is dropped while a title beside it is
    // kept, and 12.7 is cut to 12.
    expectCases(
        {
            {"#EXTM3U\n#EXTINF:215,Artysta - Tytuł\n/muzyka/a.mp3\n",
             {at("/muzyka/a.mp3", "Artysta - Tytuł", 215)}},
            {"#EXTM3U\r\n#EXTINF:215,Artysta - Tytuł\r\n/muzyka/a.mp3\r\n/muzyka/b.mp3\r\n",
             {at("/muzyka/a.mp3", "Artysta - Tytuł", 215), at("/muzyka/b.mp3")}},
            {"\xEF\xBB\xBF#EXTM3U\n/muzyka/a.mp3", {at("/muzyka/a.mp3")}},
            {"#EXTM3U\r/a.mp3\r/b.mp3\r", plain({"/a.mp3", "/b.mp3"})}, // CR alone ends lines
            // Relative paths are taken from the playlist's folder, and every path is spelt as
            // every way in spells it: "." and ".." read off the text.
            {header + "a.mp3\npod/b.mp3\n../c.mp3\n./d.mp3\npod/../../../e.mp3\n",
             plain({"/listy/a.mp3", "/listy/pod/b.mp3", "/c.mp3", "/listy/d.mp3", "/e.mp3"})},
            {header + "/m//x/./../a.mp3\nfile:///m/x/%2E%2E/b.mp3\n",
             plain({"/m/a.mp3", "/m/b.mp3"})},
            // Comments and other directives are skipped; #EXTINF is for the next entry only.
            {header + "# komentarz\n#EXTGRP:Rock\n#EXTVLCOPT:start-time=10\n#EXTINF:10,A\n"
                      "#PLAYLIST:x\n/a.mp3\n/b.mp3\n",
             {at("/a.mp3", "A", 10), at("/b.mp3")}},
            {header + "#EXTINF:1,A\n#EXTINF:2,B\n/a.mp3\n", {at("/a.mp3", "B", 2)}},
            {header + "#extinf:7,małe litery\n/a.mp3\n", {at("/a.mp3", "małe litery", 7)}},
            // Only letters differ in case: a control byte is no '#'.
            {header + "\x03EXTINF:5,X\n/a.mp3\n", plain({"/listy/\x03EXTINF:5,X", "/a.mp3"})},
            // Lengths and titles as writers give them.
            {header + "#EXTINF:-1,Radio\n/a.mp3\n", {at("/a.mp3", "Radio")}},
            {header + "#EXTINF:0,\n/a.mp3\n", {at("/a.mp3")}},
            {header + "#EXTINF:12.7,Ułamek\n/a.mp3\n", {at("/a.mp3", "Ułamek", 12)}},
            {header + "#EXTINF:99999999999,Za długi\n/a.mp3\n", {at("/a.mp3", "Za długi")}},
            {header + "#EXTINF:abc,Bez długości\n/a.mp3\n", {at("/a.mp3", "Bez długości")}},
            {header + "#EXTINF:5\n/a.mp3\n", {at("/a.mp3", std::nullopt, 5)}},
            {header + "#EXTINF:123 tvg-name=\"a, b\" group-title=\"x\",Tytuł, z przecinkiem\n"
                      "/a.mp3\n",
             {at("/a.mp3", "Tytuł, z przecinkiem", 123)}},
            // Blank lines, and the exact bytes of a path, spaces included.
            {header + "\n   \n\t\n/a b.mp3 \n", plain({"/a b.mp3 "})},
            // File URLs give their paths, byte for byte.
            {header + "file:///muzyka/a%20b.mp3\nfile://localhost/x.mp3\nFILE:///x%C5%BC.mp3\n"
                      "file:/y.mp3\nfile:///bad%FF%FEutf8.mp3\n",
             plain({"/muzyka/a b.mp3", "/x.mp3", "/xż.mp3", "/y.mp3", "/bad\xFF\xFEutf8.mp3"})},
            // What names no local file is skipped and counted.
            {header + "#EXTINF:-1,Radio\nhttp://radio.example/strumien\n/a.mp3\n"
                      "HTTPS://x.example/b.mp3\nrtsp://kamera/1\nmms://x/y\nsmb://serwer/c.mp3\n"
                      "file://serwer/udzial/d.mp3\nfile:///a%00b.mp3\nfile:wzgledny.mp3\n"
                      // Read as a drop, the command line and MPRIS read them: a bad escape, an
                      // escaped slash, a query or a fragment make no file's address.
                      "file:///z%2.mp3\nfile:///a%2Fb.mp3\nfile:///a.mp3?x\nfile:///a.mp3#t\n",
             plain({"/a.mp3"}), 12},
            // Windows paths that name nothing here are kept as they stand, not joined.
            {header + "C:\\Muzyka\\a.mp3\n\\\\serwer\\b.mp3\n",
             plain({"C:\\Muzyka\\a.mp3", "\\\\serwer\\b.mp3"})},
            // Only a scheme followed by "//" makes a URL.
            {header + "spotify:track:1\n", plain({"/listy/spotify:track:1"})},
            {header + "/" + std::string(4095, 'd') + "\n/a.mp3\n", plain({"/a.mp3"}), 0, 1},
        },
        "/listy/lista.m3u8", PlaylistKind::M3u);
    // Without its header, by its name.
    expectCases({{"a.mp3\n#x\n/b.mp3\n", plain({"/listy/a.mp3", "/b.mp3"})}}, "/listy/lista.m3u",
                PlaylistKind::M3u);
    // A playlist named without its folder keeps relative entries relative.
    expectCases({{"#EXTM3U\na.mp3\n", plain({"a.mp3"})}}, "lista.m3u", PlaylistKind::M3u);
    // The folder here is the root itself, which already ends in a slash. Joining must not add a
    // second one, or the same file would get two spellings.
    expectCases({{"#EXTM3U\na.mp3\n", plain({"/a.mp3"})}}, "/lista.m3u", PlaylistKind::M3u);
}

TEST(M3uPlaylists, ARelativeEntryIsTheSameFileAsTheListedOneAndLeavesItsNameAlone) {
    Playlist lista;
    lista.append(Strings{"/m/a.mp3"});
    const PlaylistContents contents =
        read("#EXTM3U\n#EXTINF:10,Inna nazwa\n../m/a.mp3\n#EXTINF:5,Nowy\n../m/b.mp3\n"
             "#EXTINF:5,Drugi tytuł\n/m/b.mp3\n",
             "/listy/lista.m3u");
    // A missing title becomes an empty string, which leaves the file without a name of its own.
    std::vector<Playlist::Incoming> incoming;
    for (const PlaylistEntry& entry : contents.entries)
        incoming.push_back({entry.path, entry.title.value_or("")});
    lista.append(incoming);
    ASSERT_EQ(lista.paths(), (Strings{"/m/a.mp3", "/m/a.mp3", "/m/b.mp3", "/m/b.mp3"}));
    // One file each, as "Usuń duplikaty" sees them.
    EXPECT_EQ(&lista.file(0), &lista.file(1));
    // The addresses are compared, not the values: file() must return one record shared by the
    // entries of the same path. That works because "../m/b.mp3" was turned into /m/b.mp3 before it
    // was appended.
    EXPECT_EQ(&lista.file(2), &lista.file(3));
    // A title names a file new to the list; no entry renames another.
    EXPECT_EQ(lista.file(0).title, "");
    // Of two titles for the same new file the first stays: "Nowy" comes with entry 2, and "Drugi
    // tytuł" with entry 3 changes nothing.
    EXPECT_EQ(lista.file(2).title, "Nowy");
}

TEST(M3uPlaylists, AFileUrlOfTheLongestPathIsNoLongLine) {
    // Each letter takes three bytes here, so the address has 12282 encoded bytes but decodes to a
    // slash and 4094 letters, a path of 4095. The limit has to be held against the decoded path;
    // held against the line, it would drop a file that can be named.
    std::string encoded;
    for (int i = 0; i < 4094; ++i)
        encoded += "%41";
    const PlaylistContents contents = read("#EXTM3U\nfile:///" + encoded + "\n", "/l/x.m3u");
    EXPECT_EQ(contents.entries, plain({"/" + std::string(4094, 'A')}));
    EXPECT_EQ(contents.skippedLongLines, 0u);
}

TEST(PlsPlaylists, ReadingRules) {
    // Title and length are joined to a file by number, wherever their lines stand. File01 and
    // File1 are both number 1, and the later line wins. NumberOfEntries is not relied on: it says
    // 2 where three entries come out. An empty File4 is neither an entry nor a skipped URL, so
    // only the http address is counted.
    expectCases(
        {
            {"[playlist]\nFile1=/muzyka/a.mp3\nTitle1=Artysta - Tytuł\nLength1=215\n"
             "NumberOfEntries=1\nVersion=2\n",
             {at("/muzyka/a.mp3", "Artysta - Tytuł", 215)}},
            {"\xEF\xBB\xBF[playlist]\r\nfile1=/a.mp3\r\nTITLE1=A\r\nlength1=-1\r\n",
             {at("/a.mp3", "A")}},
            // In the order of the numbers; a number without a file is no entry.
            {"[playlist]\nFile10=/c.mp3\nTitle2=B\nFile2=/b.mp3\nLength2=20\nFile1=/a.mp3\n"
             "Title7=Bez pliku\nNumberOfEntries=2\n",
             {at("/a.mp3"), at("/b.mp3", "B", 20), at("/c.mp3")}},
            {"[playlist]\nFile01=/a.mp3\nFile1=/b.mp3\n", plain({"/b.mp3"})},
            // A value is everything after the first "="; the key may have blanks around it.
            {"[playlist]\n File1 =/a=b.mp3\nTitle1=x=y\n", {at("/a=b.mp3", "x=y")}},
            // Only the [playlist] section counts.
            {"[playlist]\nFile1=/a.mp3\n[inna]\nFile2=/inna.mp3\n[playlist]\nFile3=/c.mp3\n",
             plain({"/a.mp3", "/c.mp3"})},
            {"[playlist]\nFile=/bez-numeru.mp3\nFilex1=/zly.mp3\nFile1x=/zly.mp3\n"
             "File9999999999=/za-duzy.mp3\n; komentarz\nśmieci\n",
             {}},
            // Paths as in M3U.
            {"[playlist]\nFile1=a.mp3\nFile2=file:///b%20c.mp3\nFile3=http://radio/x\n"
             "File4=\nFile5=C:\\d.mp3\n",
             plain({"/listy/a.mp3", "/b c.mp3", "C:\\d.mp3"}), 1},
            {"[playlist]\nFile1=/" + std::string(4095, 'd') + "\nFile2=/a.mp3\n", plain({"/a.mp3"}),
             0, 1},
        },
        "/listy/lista.pls", PlaylistKind::Pls);
}

TEST(PlaylistEncodings, ANameNotInUtf8NamesTheFileThatExists) {
    const std::string cp1250 = "/muzyka/\xBF\xF3\xB3w.mp3"; // "żółw" in Windows-1250
    // The literal is split because a hex escape takes in every hex digit after it, and the letter
    // a is one.
    const std::string latin1 = "/muzyka/espa\xF1"
                               "a.mp3";                  // "España" in Latin-1
    const std::string iso = "/muzyka/\xB6wiat\xB3o.mp3"; // "światło" in ISO 8859-2
    struct Named {
        std::string bytes;
        std::set<std::string> files;
        std::string path;
    };
    // Which files exist settles how the bytes are read. 0xF1 is ń in Windows-1250 and ñ in
    // Latin-1, so with both files there the Polish name wins, and with only ñ there that one is
    // taken. 0xB6 is ś in ISO 8859-2 but ¶ in Windows-1250. 0x81 is no letter in Windows-1250, and
    // the last case matches by Latin-1, where each byte is the code point of the same number.
    const Named cases[] = {
        {cp1250, {"/muzyka/żółw.mp3"}, "/muzyka/żółw.mp3"},
        {latin1, {"/muzyka/españa.mp3", "/muzyka/espańa.mp3"}, "/muzyka/espańa.mp3"},
        {latin1, {"/muzyka/españa.mp3"}, "/muzyka/españa.mp3"},
        {cp1250, {cp1250, "/muzyka/żółw.mp3"}, cp1250}, // the bytes as they stand come first
        {cp1250, {}, cp1250},                           // and stay when nothing exists
        {iso, {"/muzyka/światło.mp3"}, "/muzyka/światło.mp3"},
        // The reading with more Polish letters before the other.
        {iso, {"/muzyka/¶wiatło.mp3", "/muzyka/światło.mp3"}, "/muzyka/światło.mp3"},
        {iso, {"/muzyka/¶wiatło.mp3"}, "/muzyka/¶wiatło.mp3"},
        {"/muzyka/\x81\xB3.mp3", {"/muzyka/\xC2\x81\xC2\xB3.mp3"}, "/muzyka/\xC2\x81\xC2\xB3.mp3"},
    };
    for (const Named& c : cases) {
        const Disk disk{c.files, {}};
        // The same name goes in as a plain line, an M3U entry and a PLS value. The playlist's name
        // ends in .pls each time, so the contents choose the format.
        for (const std::string& wrapped : {c.bytes + "\r\n", "#EXTM3U\n" + c.bytes + "\n",
                                           "[playlist]\nFile1=" + c.bytes + "\n"}) {
            const PlaylistContents contents = read(wrapped, "/listy/lista.pls", disk);
            EXPECT_EQ(contents.entries, plain({c.path})) << shown(wrapped);
        }
    }
}

TEST(PlaylistEncodings, NamesInUtf8AreNeverLookedFor) {
    // One Disk serves both reads, so the check at the end covers them together. The files named do
    // not exist, and even so the reader must not ask.
    const Disk disk;
    read("/muzyka/żółw.mp3\r\n/nie/ma.mp3\r\n", "/listy/lista.pls", disk);
    read("#EXTM3U\nżółw.mp3\n", "/listy/lista.m3u", disk);
    EXPECT_TRUE(disk.asked.empty());
}

TEST(PlaylistEncodings, WindowsBackslashesMayStandForSlashesInRelativePaths) {
    const Disk disk{{"/listy/Muzyka/Zespół/a.mp3"}, {}};
    const PlaylistContents contents =
        read("#EXTM3U\nMuzyka\\Zesp\xF3\xB3\\a.mp3\nMuzyka\\b.mp3\n", "/listy/lista.m3u", disk);
    // The first name is not UTF-8, so it is looked for, and the reading with slashes matches a
    // file. The second is plain ASCII, which is valid UTF-8, so it is not looked for: its
    // backslash stays and only the folder is put before it.
    EXPECT_EQ(contents.entries, plain({"/listy/Muzyka/Zespół/a.mp3", "/listy/Muzyka\\b.mp3"}));
}

TEST(PlaylistEncodings, TitlesNotInUtf8AreReadAsOldPolishText) {
    // A title has no file to be checked against, so its bytes alone decide. 0xAF gives Ż. 0xA6 is
    // Ś in ISO 8859-2 but a broken bar in Windows-1250, so the reading with more Polish letters is
    // taken. 0x81 with 0xE9 falls back to Latin-1, U+0081 and é.
    const PlaylistContents contents = read("#EXTM3U\n#EXTINF:10,\xAF"
                                           "aba\n/a.mp3\n#EXTINF:1,\x81\xE9\n/b.mp3\n"
                                           "#EXTINF:2,\xA6wiat\xB3o\n/c.mp3\n",
                                           "/l/x.m3u");
    EXPECT_EQ(contents.entries,
              (Entries{at("/a.mp3", "Żaba", 10), at("/b.mp3", "\xC2\x81\xC3\xA9", 1),
                       at("/c.mp3", "Światło", 2)}));
}

TEST(M3u8Export, WritesLengthsFileNamesAndPathsRelativeToTheFolderAndReadsBack) {
    const Entries entries = {
        at("/listy/a.mp3", std::nullopt, 215),
        at("/listy/pod/Zespół – b.wav"),
        at("/muzyka/c.mp3", std::nullopt, 3),
        at("/listy/#hasz.mp3"),  // would read as a comment
        at("/listy/file:x.mp3"), // would read as a file's address
        at("/listy/C:\\d.mp3"),  // would read as a Windows path
        at("/listy/ \t"),        // would read as a blank line
        at("/listy/nie-utf8-\xFF.mp3", std::nullopt, 1),
        at("/listy/plik:e.mp3"),
    };
    // A path inside the list's folder is written relative to it unless the short form would be
    // read as something else; then the whole path is written, and its leading slash removes the
    // doubt. "plik:e.mp3" may stay short because no "//" follows the colon. An unknown length is
    // written as -1, which reads back as no length.
    const std::string expected = "#EXTM3U\n"
                                 "#EXTINF:215,a.mp3\na.mp3\n"
                                 "#EXTINF:-1,Zespół – b.wav\npod/Zespół – b.wav\n"
                                 "#EXTINF:3,c.mp3\n/muzyka/c.mp3\n"
                                 "#EXTINF:-1,#hasz.mp3\n/listy/#hasz.mp3\n"
                                 "#EXTINF:-1,file:x.mp3\n/listy/file:x.mp3\n"
                                 "#EXTINF:-1,C:\\d.mp3\n/listy/C:\\d.mp3\n"
                                 "#EXTINF:-1, \t\n/listy/ \t\n"
                                 "#EXTINF:1,nie-utf8-\xFF.mp3\nnie-utf8-\xFF.mp3\n"
                                 "#EXTINF:-1,plik:e.mp3\nplik:e.mp3\n";
    const std::string bytes = M3uFormat::format(entries, "/listy/lista.m3u8");
    EXPECT_EQ(bytes, expected);

    const PlaylistContents back = read(bytes, "/listy/lista.m3u8");
    EXPECT_EQ(back.kind, PlaylistKind::M3u);
    ASSERT_EQ(back.entries.size(), entries.size());
    // Titles are left out of this comparison because they do not survive the trip: the export
    // writes the file name in their place, so an entry that had no title comes back with one.
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(back.entries[i].path, entries[i].path);
        EXPECT_EQ(back.entries[i].seconds, entries[i].seconds);
    }
    EXPECT_EQ(back.entries[1].title, "Zespół – b.wav");
}

TEST_F(Files, APlaylistOnTheDiskFindsItsFilesAndIsSavedInEitherFormat) {
    // The file may be empty, but it has to exist: the Windows-1250 name in the playlist becomes
    // the UTF-8 one only because this file is found. The missing brak.mp3 is still kept as an
    // entry.
    folder.write("żółw.mp3", "");
    folder.write("lista.m3u", "#EXTM3U\n#EXTINF:5,\xBF\xF3\xB3w\n\xBF\xF3\xB3w.mp3\nbrak.mp3\n"
                              "http://radio.example/\n");
    const PlaylistContents contents = PlaylistFile::load(folder.path("lista.m3u"));
    EXPECT_EQ(contents.entries,
              (Entries{at(folder.path("żółw.mp3"), "żółw", 5), at(folder.path("brak.mp3"))}));
    EXPECT_EQ(contents.skippedUrls, 1u);

    PlaylistFile::saveM3u8(folder.path("kopia.m3u8"), contents.entries);
    // The entry's title was "żółw", yet the export writes "żółw.mp3", the file name.
    EXPECT_EQ(folder.read("kopia.m3u8"),
              "#EXTM3U\n#EXTINF:5,żółw.mp3\nżółw.mp3\n#EXTINF:-1,brak.mp3\nbrak.mp3\n");
    EXPECT_EQ(PlaylistFile::load(folder.path("kopia.m3u8")).entries.size(), 2u);

    PlaylistFile::saveOwn(folder.path("nasza.pls"), {folder.path("żółw.mp3")});
    EXPECT_EQ(folder.read("nasza.pls"), folder.path("żółw.mp3") + "\r\n");
    EXPECT_EQ(PlaylistFile::load(folder.path("nasza.pls")).entries,
              plain({folder.path("żółw.mp3")}));
}

// A list of a million entries, as a big collection saved as M3U holds them.
std::string millionEntryList() {
    std::string bytes = "#EXTM3U\n";
    // A line takes at most 47 bytes, so the million lines come to under 47 million, and the
    // 50331648 reserved here hold them without growing. The same 47 bytes fit well within the line
    // buffer below.
    bytes.reserve(48u << 20);
    for (int i = 0; i < 1000000; ++i) {
        char line[80];
        const int length = std::snprintf(
            line, sizeof line, "/muzyka/Wykonawca %d/Album/%07d utwór.mp3\n", i / 1000, i);
        bytes.append(line, static_cast<std::size_t>(length));
    }
    return bytes;
}

// Bytes as random as those of compressed sound, after an MP3's ID3 header.
std::string mp3Like(std::size_t size) {
    // The length is given because the header holds zero bytes, at the first of which a plain C
    // string would end.
    std::string bytes("ID3\x04\0\0\0\0\0\x0a", 10);
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    bytes.resize(size);
    // Whole groups of four are filled, and the condition keeps the copy inside the string. At the
    // sizes used below two bytes are left at the end, which stay zero.
    for (std::size_t i = 10; i + 4 <= size; i += 4) {
        const std::uint32_t value = random();
        std::memcpy(&bytes[i], &value, 4);
    }
    return bytes;
}

TEST_F(Files, ABigFileIsLookedAtForWhatItHoldsBeforeItIsRead) {
    using Doubt = PlaylistFile::Doubt;
    const std::string list = millionEntryList();
    std::string noNul = mp3Like(20u << 20);
    // Without a single zero byte, the file must be told from text by something else in its
    // contents.
    std::replace(noNul.begin(), noNul.end(), '\0', 'x');
    const std::string binary = mp3Like(1u << 20);
    const std::string mp3 = mp3Like(20u << 20);
    const std::string oneLine(20u << 20, 'a');
    const std::string none;
    // Exactly as many bytes as may be read without a look, so any binary bytes added to it take
    // the file over that size.
    const std::string part = list.substr(0, MediaKinds::playlistReadUnseen);
    // The parts are pointers, so the table does not copy strings of many megabytes; the strings
    // above must outlive it. A size of 0 leaves the file as written.
    const struct {
        std::string name;
        std::vector<const std::string*> parts; // written one after another
        std::uint64_t size;                    // the file grown with zero bytes to it, where bigger
        Doubt doubt;
    } cases[] = {
        {"milion.m3u", {&list}, 0, Doubt::None},
        {"nieduza.m3u", {&none}, MediaKinds::playlistReadUnseen, Doubt::None},
        {"zera.m3u", {&none}, MediaKinds::playlistReadUnseen + 1, Doubt::NotText},
        {"piosenka.m3u", {&mp3}, 0, Doubt::NotText},
        {"bez-zer.pls", {&noNul}, 0, Doubt::NotText},
        {"jeden-wiersz.m3u", {&oneLine}, 0, Doubt::NotText},
        {"koniec.m3u", {&list, &binary}, 0, Doubt::NotText},
        {"srodek.m3u", {&part, &binary, &part}, 0, Doubt::NotText},
        {"poczatek.m3u", {&binary, &part}, 0, Doubt::NotText},
        {"olbrzym.m3u", {&none}, MediaKinds::largestPlaylist + 1, Doubt::TooBig},
    };
    // The size cases stand on either side of a limit. A file of zeros exactly playlistReadUnseen
    // long raises no doubt, as its contents are not looked at; one byte more and the zeros are
    // noticed. One byte over largestPlaylist is too big. The binary part is put at the start, the
    // middle and the end in turn, so a look at the beginning alone would not pass.
    for (const auto& c : cases) {
        const std::string path = folder.path(c.name);
        {
            std::ofstream file(path, std::ios::binary);
            for (const std::string* piece : c.parts)
                file << *piece;
        }
        // truncate() lengthens a file with zero bytes, so even the biggest case needs no such
        // string in memory. The stream was closed by the block above, so nothing is left to be
        // written after it.
        if (c.size > 0)
            ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(c.size)), 0);
        EXPECT_EQ(PlaylistFile::doubtAbout(path), c.doubt) << c.name;
        ::unlink(path.c_str());
    }
    // Were the list no longer than this, its case would pass without its contents being looked at
    // and would prove nothing about long text.
    EXPECT_GT(list.size(), MediaKinds::playlistReadUnseen);

    ::mkfifo(folder.path("fifo").c_str(), 0600);
    // Gives the message the user would see. The last return is reached when nothing was thrown,
    // and then the comparison fails with "no error".
    const auto failure = [](const std::string& path) {
        try {
            PlaylistFile::doubtAbout(path);
        } catch (const FileError& error) {
            return Messages::fileError(error).toStdString();
        }
        return std::string("no error");
    };
    // Opening a FIFO for reading normally blocks until somebody writes to it, so it has to be
    // refused rather than waited for.
    EXPECT_EQ(failure(folder.path("fifo")), "to nie jest zwykły plik");
    EXPECT_EQ(failure(folder.path("brak.m3u")), "nie ma takiego pliku ani folderu");
    EXPECT_EQ(failure(folder.root()), "to jest folder, nie plik");
}

} // namespace
