// Reading playlist files of ours and of other players: formats told by their contents, entries
// as raw-string inputs against the entries expected, the limits on what is read, and the M3U8
// export read back.
#include "DiskFile.h"
#include "FileError.h"
#include "PlaylistFile.h"
#include "PlaylistFormat.h"
#include "PlaylistReader.h"
#include "core/TestFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <tuple>

using namespace std::string_literals;
using Entries = std::vector<PlaylistEntry>;

// GoogleTest finds this by looking in the namespace of PlaylistEntry, so it must stay outside the
// unnamed namespace below. With it, a failed comparison shows the path, title and seconds of an
// entry.
void PrintTo(const PlaylistEntry& entry, std::ostream* out) {
    *out << "{" << testing::PrintToString(entry.path) << ", " << testing::PrintToString(entry.title)
         << ", " << testing::PrintToString(entry.seconds) << "}";
}

namespace {

// The files that exist, for the reader to match names against.
struct Disk {
    std::set<std::string> files;
    // Mutable because exists() is const while the function it returns records each path it is
    // asked about.
    mutable std::vector<std::string> asked;
    // The returned function keeps a pointer to this Disk and must not be called after the Disk is
    // gone.
    EntryPath::FileExists exists() const {
        return [this](const std::string& path) {
            asked.push_back(path);
            return files.count(path) > 0;
        };
    }
};

// The default Disk has no files, so every name asked about is missing. As a temporary it lives
// until the end of the caller's full expression, long enough for the reader to use its function.
PlaylistContents read(const std::string& bytes, const std::string& name,
                      const Disk& disk = Disk{}) {
    return PlaylistReader::read(bytes, name, disk.exists());
}

PlaylistEntry at(const std::string& path, std::optional<std::string> title = std::nullopt,
                 std::optional<std::int64_t> seconds = std::nullopt) {
    return {path, std::move(title), seconds};
}

// Entries with neither title nor length, so comparing with them also checks that the reader made
// up neither.
Entries plain(const std::vector<std::string>& paths) {
    Entries entries;
    for (const std::string& path : paths)
        entries.push_back(at(path));
    return entries;
}

// The start of a test's input, enough to tell which it is.
std::string shown(const std::string& bytes) {
    return testing::PrintToString(bytes.substr(0, 100)) +
           (bytes.size() > 100 ? " (" + std::to_string(bytes.size()) + " bytes)" : "");
}

// The counts default to zero, so a case that lists only entries still requires that nothing was
// skipped.
struct Case {
    std::string bytes;
    Entries entries;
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
    // The s suffix keeps the bytes after a zero byte. Without it, the string would end at the zero
    // and the case would test a shorter input.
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
    for (const std::string& bytes : cases)
        for (const char* name : {"/listy/lista.pls", "/listy/lista", "lista.txt"}) {
            // The name must not decide the format: plain lines in a .pls file are still read as
            // the player's own kind.
            const PlaylistContents contents = read(bytes, name);
            EXPECT_EQ(contents.kind, PlaylistKind::Own) << name;
            // The expected entries come from PlaylistFormat::parse on the same bytes, so the
            // reader has to agree with it even on odd line ends, control bytes and text that is
            // not UTF-8.
            EXPECT_EQ(contents.entries, plain(PlaylistFormat::parse(bytes)))
                << shown(bytes) << " " << name;
        }
}

TEST(OwnPlaylists, SkipAndCountURLsAndLinesLongerThanAPath) {
    // The limit lies exactly here: 4095 bytes are still accepted as a path, while the slash put
    // before them makes 4096 and the line is skipped.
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
    // The line is 50 * 1048576 bytes long. It must count once, not once for each piece read, and
    // the entry after it must still be found.
    const std::string huge = "/a.mp3\n" + std::string(50 << 20, 'x') + "\n/b.mp3\n";
    for (const char* name : {"/l/x.pls", "/l/x.m3u"}) {
        const PlaylistContents contents = read(huge, name);
        EXPECT_EQ(contents.entries, plain({"/a.mp3", "/b.mp3"})) << name;
        EXPECT_EQ(contents.skippedLongLines, 1u) << name;
    }
    // The long line is a title here, so only the title is lost: File1 stays in the list, without
    // one.
    const PlaylistContents pls =
        read("[playlist]\nFile1=/a.mp3\nTitle1=" + std::string(50 << 20, 'x') + "\nFile2=/b.mp3\n",
             "/l/x");
    EXPECT_EQ(pls.entries, plain({"/a.mp3", "/b.mp3"}));
    EXPECT_EQ(pls.skippedLongLines, 1u);
}

TEST_F(Files, AFileFarBiggerThanAPlaylistIsToldBeforeItIsRead) {
    const std::string big = folder.path("duza.m3u");
    folder.write("duza.m3u", "");
    // Growing an empty file with truncate sets its size without writing the data. The limit itself
    // is still accepted, and one byte more is too big.
    ASSERT_EQ(::truncate(big.c_str(), PlaylistFile::largestExpected), 0);
    EXPECT_FALSE(PlaylistFile::looksTooBig(big));
    ASSERT_EQ(::truncate(big.c_str(), PlaylistFile::largestExpected + 1), 0);
    EXPECT_TRUE(PlaylistFile::looksTooBig(big));
    EXPECT_EQ(DiskFile::size(big), PlaylistFile::largestExpected + 1);

    ::mkfifo(folder.path("fifo").c_str(), 0600);
    // Returns the text of the error thrown. If nothing is thrown, the fixed text makes the
    // comparison fail instead of letting it pass unnoticed.
    const auto failure = [](const std::string& path) {
        try {
            PlaylistFile::looksTooBig(path);
        } catch (const FileError& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    // Opening a pipe for reading normally waits for a writer, so it has to be told apart without
    // such a wait.
    EXPECT_EQ(failure(folder.path("fifo")), "to nie jest zwykły plik");
    EXPECT_EQ(failure(folder.path("brak.m3u")), "nie ma takiego pliku ani folderu");
    EXPECT_EQ(failure(folder.root()), "to jest folder, nie plik");
}

} // namespace
