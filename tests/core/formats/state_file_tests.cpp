// The player's state between runs: written whole, read back the same; a missing file read as an
// empty player without a word, a damaged or cut one kept aside with what can still be read of it
// taken back, and a file that is not ours never written over.
#include "core/formats/SavedStateText.h"
#include "core/formats/StateFile.h"
#include "files/Checksum.h"
#include "files/FileError.h"
#include "files/TemporaryName.h"
#include "messages/Messages.h"
#include "tests/support/TestFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>

namespace {

SavedState fullState() {
    SavedState state;
    state.playlist = {"/home/ania/Muzyka/Zespół/pierwsza piosenka.mp3",
                      "/tmp/dwa\nwiersze\r.mp3",
                      "/tmp/100%25 procent %.wav",
                      "/stare/\xBF\xF3\xB3w.mp3",
                      "entry /udaje klucz.mp3",
                      "/a.mp3"};
    state.current = 2;
    state.queue = {4, 0, 5};
    state.positionMs = 83'250;
    state.volume = 700;
    state.random = true;
    state.repeat = true;
    state.playerWindow = WindowGeometry{10, -20, 600, 200};
    state.playlistWindow = WindowGeometry{620, 20, 300, 400};
    state.playlistShown = true;
    state.playlistColumns = 0b1000010;
    state.tagEncoding = "windows-1252";
    state.resumeLongFiles = false;
    state.placesKept = true;
    state.places = {{"/home/ania/Książki/rozdział 1.mp3", 2049, 1311, 58'000'000,
                     1'734'500'000'123'456'789, 754'000},
                    {"/tmp/dwa\nwiersze 100%.mp3", -1, 7, 0, -5, 1}};
    return state;
}

TEST(SavedStateText, EveryItemComesBackTheSame) {
    const SavedState states[] = {fullState(), SavedState{}};
    for (const SavedState& state : states)
        EXPECT_EQ(SavedStateText::parse(SavedStateText::format(state)), state);
}

TEST(SavedStateText, AFileCutAtAnyByteOrWithAnyByteChangedIsNoState) {
    const std::string text = SavedStateText::format(fullState());
    for (size_t length = 0; length < text.size(); ++length)
        EXPECT_EQ(SavedStateText::parse(text.substr(0, length)), std::nullopt) << length;
    for (size_t at = 0; at < text.size(); ++at) {
        for (const unsigned char flip : {0x01, 0x20, 0x80}) {
            std::string damaged = text;
            damaged[at] = static_cast<char>(damaged[at] ^ flip);
            EXPECT_EQ(SavedStateText::parse(damaged), std::nullopt) << at << " " << int(flip);
        }
    }
    EXPECT_EQ(SavedStateText::parse(text + "\n"), std::nullopt);
    EXPECT_EQ(SavedStateText::parse(text + text), std::nullopt);
}

bool startsWith(const std::vector<std::string>& whole, const std::vector<std::string>& part) {
    return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

TEST(SavedStateText, WhatACutFileStillHoldsIsRecoveredEntryByEntry) {
    const SavedState full = fullState();
    const std::string text = SavedStateText::format(full);
    const size_t afterLastEntry = text.rfind("end ");
    for (size_t length = 0; length < text.size(); ++length) {
        const SavedState recovered = SavedStateText::recover(text.substr(0, length));
        // Never a path cut short: only whole entries, in their order.
        EXPECT_TRUE(startsWith(full.playlist, recovered.playlist)) << length;
        if (length >= afterLastEntry) {
            EXPECT_EQ(recovered, full) << length;
        }
    }
}

TEST(SavedStateText, AChangedByteCostsAtMostTheEntryItFellIn) {
    const SavedState full = fullState();
    const std::string text = SavedStateText::format(full);
    for (size_t at = SavedStateText::header.size(); at < text.size(); ++at) {
        for (const unsigned char flip : {0x01, 0x20, 0x80}) {
            std::string damaged = text;
            damaged[at] = static_cast<char>(damaged[at] ^ flip);
            const SavedState recovered = SavedStateText::recover(damaged);
            EXPECT_GE(recovered.playlist.size() + 1, full.playlist.size()) << at;
            EXPECT_LE(recovered.playlist.size(), full.playlist.size()) << at;
        }
    }
    // Without the first line the text is not known to be ours: nothing is taken from it.
    EXPECT_EQ(SavedStateText::recover("volume 3\nentry /etc/passwd\n"), SavedState{});
}

// The format's checksum is FNV-1a of 64 bits: the published values of the hash, so that the
// shared code the tests sign with cannot drift from it unnoticed.
TEST(StateChecksum, IsFnv1aOf64Bits) {
    EXPECT_EQ(Checksum::fnv1a(std::string_view()), 0xcbf29ce484222325ULL);
    EXPECT_EQ(Checksum::fnv1a("a"), 0xaf63dc4c8601ec8cULL);
    EXPECT_EQ(Checksum::fnv1a("foobar"), 0x85944171f73967e8ULL);
}

// Text with a right checksum, as a hand edit or a later version could leave it.
std::string signedText(const std::string& body) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx",
                  static_cast<unsigned long long>(Checksum::fnv1a(body)));
    return body + "end " + text + "\n";
}

TEST(SavedStateText, ValuesAreHeldToTheirRangesAndUnknownItemsPassedOver) {
    const std::string header = "odtwarzacz-state 1\n";
    struct Case {
        std::string body;
        std::optional<SavedState> state;
    };
    SavedState loud;
    loud.volume = 1000;
    SavedState quiet;
    quiet.volume = 0;
    SavedState one;
    one.playlist = {"/a.mp3"};
    SavedState playing = one;
    playing.current = 0;
    playing.positionMs = 5;
    const Case cases[] = {
        {header, SavedState{}},
        {header + "volume 5000\n", loud},
        {header + "volume -3\n", quiet},
        {header + "entry /a.mp3\ncurrent 1\nposition 5\n", one}, // past the end: none
        {header + "entry /a.mp3\ncurrent 0\nposition 5\n", playing},
        {header + "entry /a.mp3\ncurrent 0\nposition -5\n",
         [&] {
             SavedState s = playing;
             s.positionMs = 0;
             return s;
         }()},
        {header + "colour 7\nequaliser on\nentry /a.mp3\n", one},
        {header + "player-window 1 2 0 4\n", SavedState{}}, // no size: no geometry
        {header + "tag-encoding koi8-r\n", SavedState{}},   // a name unknown here: automatic
        {header + "tag-encoding WINDOWS-1250\n",
         [] {
             SavedState s;
             s.tagEncoding = "windows-1250";
             return s;
         }()},
        {header + "playlist-columns -4\n", SavedState{}},
        // Queued entries the list has, each once, in the order written.
        {header + "entry /a.mp3\nentry /b.mp3\nqueued 1\nqueued 2\nqueued 0\nqueued 1\n"
                  "queued -1\n",
         [] {
             SavedState s;
             s.playlist = {"/a.mp3", "/b.mp3"};
             s.queue = {1, 0};
             return s;
         }()},
        {header + "queued 0\n", SavedState{}},
        {header + "queued first\n", std::nullopt},
        {header + "volume loud\n", std::nullopt},
        {header + "volume 1 2\n", std::nullopt},
        {header + "volume \n", std::nullopt},
        {header + "player-window 1 2 3\n", std::nullopt},
        {header + "entry /a%2.mp3\n", std::nullopt},
        {header + "entry /a%zz.mp3\n", std::nullopt},
        {header + "bezspacji\n", std::nullopt},
        {"odtwarzacz-state 2\nvolume 5\n", std::nullopt}, // a later version is not guessed at
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SavedStateText::parse(signedText(c.body)), c.state) << c.body;
}

struct StateFiles : ::testing::Test {
    TestFolder folder;
    std::string previousConfig;
    std::string previousHome;
    void SetUp() override {
        if (const char* config = std::getenv("XDG_CONFIG_HOME"))
            previousConfig = config;
        if (const char* home = std::getenv("HOME"))
            previousHome = home;
    }
    void TearDown() override {
        restore("XDG_CONFIG_HOME", previousConfig);
        restore("HOME", previousHome);
    }
    static void restore(const char* name, const std::string& value) {
        if (value.empty())
            ::unsetenv(name);
        else
            ::setenv(name, value.c_str(), 1);
    }
};

TEST_F(StateFiles, LiveInTheUsersConfigurationFolder) {
    ::setenv("HOME", "/home/ania", 1);
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(StateFile::path(), "/home/ania/.config/odtwarzacz/state");
    ::setenv("XDG_CONFIG_HOME", "", 1);
    EXPECT_EQ(StateFile::path(), "/home/ania/.config/odtwarzacz/state");
    ::setenv("XDG_CONFIG_HOME", "wzgledny/folder", 1); // not absolute: ignored, as XDG says
    EXPECT_EQ(StateFile::path(), "/home/ania/.config/odtwarzacz/state");
    ::setenv("XDG_CONFIG_HOME", "/srv/konfiguracja", 1);
    EXPECT_EQ(StateFile::path(), "/srv/konfiguracja/odtwarzacz/state");
}

TEST_F(StateFiles, ASavedStateIsThereNextTime) {
    ::setenv("XDG_CONFIG_HOME", (folder.root() + "/nowy/config").c_str(), 1);
    StateFile::save(fullState());
    EXPECT_EQ(StateFile::load(), fullState());
    struct stat info {};
    ASSERT_EQ(::stat((folder.root() + "/nowy/config/odtwarzacz").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"nowy"});
}

TEST_F(StateFiles, AMissingDamagedOrUnreadableFileIsAnEmptyPlayer) {
    const std::string file = folder.path("state");
    EXPECT_EQ(StateFile::load(file), SavedState{});
    const std::string whole = SavedStateText::format(fullState());
    for (size_t length = 0; length <= whole.size(); ++length) {
        folder.write("state", whole.substr(0, length));
        const SavedState loaded = StateFile::load(file);
        EXPECT_EQ(loaded, length == whole.size() ? fullState() : SavedState{}) << length;
    }
    ::mkdir(folder.path("folder").c_str(), 0700);
    EXPECT_EQ(StateFile::load(folder.path("folder")), SavedState{});
}

TEST_F(StateFiles, ADamagedFileIsKeptAsideNeverOverAnEarlierOneAndItsEntriesComeBack) {
    const std::string file = folder.path("state");
    const std::string whole = SavedStateText::format(fullState());
    const std::string cut = whole.substr(0, whole.rfind("entry "));
    std::string flipped = whole;
    flipped[whole.find("volume 7")] = 'V';
    folder.write("state", cut);
    const SavedState fromCut = StateFile::take(file);
    std::vector<std::string> allButTheLast = fullState().playlist;
    allButTheLast.pop_back();
    EXPECT_EQ(fromCut.playlist, allButTheLast);
    EXPECT_EQ(fromCut.volume, 700);
    StateFile::save(fromCut, file); // what the next save does: it leaves the damaged file be
    folder.write("state", flipped);
    const SavedState fromFlipped = StateFile::take(file);
    EXPECT_EQ(fromFlipped.playlist, fullState().playlist);
    EXPECT_EQ(fromFlipped.volume, SavedState{}.volume);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"state.uszkodzony", "state.uszkodzony.2"}));
    EXPECT_EQ(folder.read("state.uszkodzony"), cut);
    EXPECT_EQ(folder.read("state.uszkodzony.2"), flipped);
    // A whole file is read where it is.
    StateFile::save(fullState(), file);
    EXPECT_EQ(StateFile::take(file), fullState());
    EXPECT_EQ(folder.read("state"), whole);
}

// A link at the state's path to a file of other content, as anyone able to write the folder
// could leave it: the file it points to is neither read as a state nor written over.
TEST_F(StateFiles, ALinkToAFileThatIsNoStateIsSetAsideAndWhatItLeadsToIsLeftAlone) {
    const std::string other = "tajne: nie do nadpisania\n";
    folder.write("inny", other);
    ::chmod(folder.path("inny").c_str(), 0640);
    const std::string file = folder.path("state");
    for (const bool startFirst : {true, false}) {
        ASSERT_EQ(::symlink("inny", file.c_str()), 0);
        if (startFirst) {
            EXPECT_EQ(StateFile::take(file), SavedState{});
        }
        StateFile::save(fullState(), file);
        EXPECT_EQ(folder.read("inny"), other);
        struct stat info {};
        ASSERT_EQ(::stat(folder.path("inny").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0640u);
        ASSERT_EQ(::lstat(file.c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(StateFile::load(file), fullState());
        ::unlink(file.c_str());
    }
    EXPECT_EQ(folder.names(),
              (std::vector<std::string>{"inny", "state.uszkodzony", "state.uszkodzony.2"}));
}

// A link to nothing yet: saving through it would create whatever it names, wherever that is
// (as root, a file in a system folder).
TEST_F(StateFiles, ALinkLeadingNowhereIsSetAsideRatherThanSavedThrough) {
    const std::string file = folder.path("state");
    ASSERT_EQ(::symlink("nie-ma/utworzony", file.c_str()), 0);
    ::mkdir(folder.path("nie-ma").c_str(), 0700);
    StateFile::save(fullState(), file);
    struct stat info {};
    EXPECT_NE(::lstat(folder.path("nie-ma/utworzony").c_str(), &info), 0);
    ASSERT_EQ(::lstat(file.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(StateFile::load(file), fullState());
    ASSERT_EQ(::lstat(folder.path("state.uszkodzony").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

// As dotfile managers keep the state among the user's other settings.
TEST_F(StateFiles, ALinkToAStateFileIsReadAndWrittenThroughAndStays) {
    ::mkdir(folder.path("kropki").c_str(), 0700);
    StateFile::save(SavedState{}, folder.path("kropki/state"));
    const std::string file = folder.path("state");
    ASSERT_EQ(::symlink("kropki/state", file.c_str()), 0);
    EXPECT_EQ(StateFile::take(file), SavedState{});
    StateFile::save(fullState(), file);
    struct stat info {};
    ASSERT_EQ(::lstat(file.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(StateFile::load(folder.path("kropki/state")), fullState());
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"kropki", "state"}));
}

TEST_F(StateFiles, OnePlayerAtATimeHoldsTheStateUntilItEnds) {
    const std::string file = folder.path("config/odtwarzacz/state");
    std::optional<FileLock> first = StateFile::claim(file);
    ASSERT_TRUE(first);
    EXPECT_FALSE(StateFile::claim(file));
    first.reset();
    EXPECT_TRUE(StateFile::claim(file));
}

TEST_F(StateFiles, ASaveThatCannotBeMadeSaysWhyInPolish) {
    folder.write("plik", "");
    try {
        StateFile::save(fullState(), folder.path("plik/odtwarzacz/state"));
        FAIL() << "saved";
    } catch (const FileError& error) {
        EXPECT_EQ(Messages::fileError(error), QString::fromUtf8("część ścieżki nie jest folderem"));
    }
}

} // namespace

// A state file with a second link (a dotfile manager's, a backup's) is written in place; a kill
// in the middle of that leaves it torn, the new contents' start and the old ones' rest. The next
// start takes the new contents whole from beside it, and both names keep one file.
TEST(StateWrittenInPlace, AFileTornByAKillIsMendedFromTheWholeNewContents) {
    TestFolder folder;
    const std::string file = folder.path("state");
    SavedState before = fullState();
    SavedState after = fullState();
    after.playlist.push_back("/m/nowy.mp3");
    after.volume = 123;
    StateFile::save(before, file);
    ASSERT_EQ(::link(file.c_str(), folder.path("kopia").c_str()), 0);
    StateFile::save(before, file); // in place from now on
    const std::string oldBytes = SavedStateText::format(before);
    const std::string newBytes = SavedStateText::format(after);
    ASSERT_NE(oldBytes.substr(0, 40), newBytes.substr(0, 40));
    // What a kill halfway through the in-place write leaves: the torn file, and beside it the
    // old contents and the new, whole.
    const std::size_t written = newBytes.size() / 2;
    {
        std::fstream torn(file, std::ios::in | std::ios::out | std::ios::binary);
        torn.write(newBytes.data(), static_cast<std::streamsize>(written));
    }
    folder.write(TemporaryName::make("state", "Stare1", 255), oldBytes);
    folder.write(TemporaryName::make("state", "Nowe22", 255), newBytes);
    ASSERT_FALSE(SavedStateText::parse(folder.read("state")));

    EXPECT_EQ(StateFile::take(file), after);
    EXPECT_EQ(folder.read("kopia"), newBytes);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_nlink, 2u);
}
