// The command line: options, names made into local paths or refused with a reason, file
// addresses decoded to exact bytes, and the files then put in the list on the recording engine.
#include "app/CommandLine.h"
#include "core/PlayerCore.h"
#include "core/PlayerState.h"
#include "desktop/LocalFileName.h"
#include "engine/fake/RecordingEngine.h"
#include "messages/Messages.h"
#include "tests/support/EventLoop.h"
#include "text/FileUri.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// A folder with one file of each kind the player meets on a command line.
class NamesInAFolder : public ::testing::Test {
protected:
    // The folder and the pipe carry media names on purpose: a check of the extension alone would
    // let them through. The name that starts with two dashes needs a real file, so that it can be
    // opened after the end of the options.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        for (const char* name : {"a.mp3", "B.WAV", "list.pls", "notes.txt", "a b#?.mp3",
                                 "sub/c.wma", "\xff\xfe.mp3", "--x.mp3"})
            make(name);
        ::mkdir(path("folder.mp3").c_str(), 0700);
        ::mkfifo(path("pipe.mp3").c_str(), 0600);
    }

    // Qt cannot name a file whose name is not UTF-8, so it cannot remove it either.
    void TearDown() override { ::unlink(path("\xff\xfe.mp3").c_str()); }

    std::string path(const std::string& name) const { return root() + "/" + name; }
    std::string root() const { return folder.path().toStdString(); }

    // Creates one missing parent level at most, which is enough for sub/c.wma. For names directly
    // in the folder, mkdir fails because the folder exists, and that result is ignored.
    void make(const std::string& name) const {
        const std::string full = path(name);
        ::mkdir(full.substr(0, full.rfind('/')).c_str(), 0700);
        std::ofstream(full) << "x";
    }

    // Passes the test folder as the current one, so relative names do not depend on where the test
    // program was started.
    CommandLine::Result parse(const Strings& arguments) const {
        return CommandLine::parse(arguments, root());
    }

    QTemporaryDir folder;
};

TEST_F(NamesInAFolder, HelpAndVersionArePrintedInPolishAndEndTheStartWithZero) {
    // The option wins over the file name before it and the unknown option after it: neither leaves
    // an error behind.
    for (const char* option : {"-h", "--help", "--pomoc"}) {
        const CommandLine::Result result = parse({"a.mp3", option, "--zle"});
        EXPECT_FALSE(result.start) << option;
        EXPECT_EQ(result.exitCode, 0) << option;
        EXPECT_EQ(result.out, CommandLine::helpText()) << option;
        EXPECT_TRUE(result.errors.empty()) << option;
    }
    for (const char* option : {"-v", "--version", "--wersja"}) {
        const CommandLine::Result result = parse({option});
        EXPECT_FALSE(result.start) << option;
        EXPECT_EQ(result.exitCode, 0) << option;
        EXPECT_EQ(result.out, CommandLine::versionText()) << option;
    }
    const std::string help = CommandLine::helpText();
    EXPECT_NE(help.find("Użycie: odtwarzacz"), std::string::npos);
    for (const char* documented : {"--dodaj", "--enqueue", "--pusta-lista", "--pomoc", "--wersja"})
        EXPECT_NE(help.find(documented), std::string::npos) << documented;
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // first word of the text.
    EXPECT_EQ(CommandLine::versionText().rfind("Odtwarzacz ", 0), 0u);
}

TEST_F(NamesInAFolder, AnUnknownOptionIsAShortPolishErrorWithExitCodeTwo) {
    // Options must match exactly: a value on an option that takes none, two short options joined,
    // three dashes and capital letters are all unknown.
    for (const char* option : {"--zle", "-x", "--dodaj=1", "-dv", "---", "--HELP"}) {
        const CommandLine::Result result = parse({"a.mp3", option});
        EXPECT_FALSE(result.start) << option;
        EXPECT_EQ(result.exitCode, 2) << option;
        EXPECT_TRUE(result.out.empty()) << option;
        // The whole text is compared, so the good name given before the option must add nothing to
        // it.
        EXPECT_EQ(result.errors, std::string("odtwarzacz: nieznana opcja „") + option +
                                     "”\nOpcje zna „odtwarzacz --pomoc”.\n");
    }
}

TEST_F(NamesInAFolder, OptionsSetTheFlagsAndAfterTwoDashesEverythingIsAName) {
    // With no options given, each flag is off, so the loops below show that an option is what
    // turns it on.
    const CommandLine::Result plain = parse({"a.mp3"});
    EXPECT_TRUE(plain.start);
    EXPECT_FALSE(plain.request.enqueue);
    EXPECT_FALSE(plain.emptyList);
    for (const char* option : {"-d", "--dodaj", "--enqueue"})
        EXPECT_TRUE(parse({option, "a.mp3"}).request.enqueue) << option;
    for (const char* option : {"--pusta-lista", "--empty"})
        EXPECT_TRUE(parse({option}).emptyList) << option;
    EXPECT_FALSE(plain.request.noResume);
    for (const char* option : {"--bez-wznawiania", "--no-resume"})
        EXPECT_TRUE(parse({option}).request.noResume) << option;

    // After the two dashes --help is looked up as a file and reported missing, instead of printing
    // the help. The start still goes ahead because --x.mp3 exists.
    const CommandLine::Result ended = parse({"--", "--x.mp3", "--help"});
    EXPECT_TRUE(ended.start);
    EXPECT_EQ(ended.request.paths, Strings{path("--x.mp3")});
    EXPECT_NE(ended.errors.find("„--help”: nie ma takiego pliku"), std::string::npos);
}

TEST_F(NamesInAFolder, TheTagEncodingIsChosenByNameAndAnUnknownOneIsAMistake) {
    // No option leaves the value empty, which differs from asking for auto: that gives Automatic,
    // so the caller can tell a choice from its absence.
    EXPECT_EQ(parse({"a.mp3"}).request.tagEncoding, std::nullopt);
    EXPECT_EQ(parse({"--kodowanie=windows-1250"}).request.tagEncoding,
              TextEncoding::Encoding::Windows1250);
    // Encoding names are matched without regard to case; the error message below spells this one
    // in small letters.
    EXPECT_EQ(parse({"--encoding=ISO-8859-2", "a.mp3"}).request.tagEncoding,
              TextEncoding::Encoding::Iso8859_2);
    EXPECT_EQ(parse({"--kodowanie=auto"}).request.tagEncoding, TextEncoding::Encoding::Automatic);
    const CommandLine::Result unknown = parse({"--kodowanie=koi8-r", "a.mp3"});
    // Unlike a bad file name, which is skipped, an unknown encoding stops the start even though
    // a.mp3 could be opened.
    EXPECT_FALSE(unknown.start);
    EXPECT_EQ(unknown.exitCode, CommandLine::wrongUsage);
    EXPECT_EQ(unknown.errors, "odtwarzacz: nieznane kodowanie „koi8-r”; znam: auto, utf-8, "
                              "windows-1250, iso-8859-2, windows-1252.\n");
    EXPECT_NE(CommandLine::helpText().find("--kodowanie=NAZWA"), std::string::npos);
}

TEST_F(NamesInAFolder, GoodNamesBecomeAbsolutePathsInTheirOrderAndBadOnesAreEachExplained) {
    // Four of the ten arguments are taken and six explained. The path loses its ./ and its doubled
    // slash, the absolute name stays as it is, and .WAV counts in capitals. list.pls holds only
    // the letter x here and is taken all the same.
    const CommandLine::Result result =
        parse({"a.mp3", "http://example.com/song.mp3", "./sub//c.wma", "missing.mp3", path("B.WAV"),
               "folder.mp3", "notes.txt", "pipe.mp3", "list.pls", ""});
    EXPECT_TRUE(result.start);
    EXPECT_EQ(result.request.paths,
              (Strings{path("a.mp3"), path("sub/c.wma"), path("B.WAV"), path("list.pls")}));
    // Compared as one text, so there must be exactly one line for each refused name, in the order
    // of the arguments and quoting the name as it was typed.
    const std::string expected =
        "odtwarzacz: „http://example.com/song.mp3”: to adres w sieci, a odtwarzacz otwiera "
        "tylko pliki z tego komputera – pomijam.\n"
        "odtwarzacz: „missing.mp3”: nie ma takiego pliku – pomijam.\n"
        "odtwarzacz: „folder.mp3”: to folder, a nie plik – pomijam.\n"
        "odtwarzacz: „notes.txt”: to nie jest plik MP3, WAV, WMA, FLAC, Ogg Vorbis, Opus, "
        "M4A/AAC, MKA, AIFF, WavPack, AVI, WMV, MP4, MKV ani WebM, ani playlista – pomijam.\n"
        "odtwarzacz: „pipe.mp3”: to nie jest zwykły plik – pomijam.\n"
        "odtwarzacz: „”: pusta nazwa pliku – pomijam.\n";
    EXPECT_EQ(result.errors, expected);
}

// A launcher or a script learns that nothing it named could be opened; one good name is enough
// for a start, and so is none at all.
TEST_F(NamesInAFolder, WhenNamesAreGivenAndNoneIsTakenTheStartEndsWithOne) {
    struct Case {
        Strings arguments;
        bool start;
        int exitCode;
    };
    // The exit code is 1 only when at least one name was given and none was taken. An option alone
    // is not a name, so --dodaj by itself still starts the player, while --help after two dashes
    // is a name that fails.
    const Case cases[] = {
        {{}, true, 0},
        {{"--dodaj"}, true, 0},
        {{"a.mp3"}, true, 0},
        {{"missing.mp3", "notes.txt", "a.mp3"}, true, 0},
        {{"missing.mp3"}, false, 1},
        {{"-d", "notes.txt", "folder.mp3", "http://example.com/a.mp3", ""}, false, 1},
        {{"--", "--help"}, false, 1},
    };
    for (const Case& c : cases) {
        const CommandLine::Result result = parse(c.arguments);
        const std::string shown = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(result.start, c.start) << shown;
        EXPECT_EQ(result.exitCode, c.exitCode) << shown;
    }
    // Each name is still explained.
    EXPECT_NE(parse({"missing.mp3"}).errors.find("„missing.mp3”: nie ma takiego pliku"),
              std::string::npos);
}

TEST_F(NamesInAFolder, FilesOfTheKernelAreRefusedEvenThroughALinkNamedLikeMedia) {
    ASSERT_EQ(::symlink("/proc/self/mem", path("pamiec.mp3").c_str()), 0);
    ASSERT_EQ(::symlink("/proc/self", path("proces").c_str()), 0);
    // Reaches the kernel's files in four ways: a link named like music, a path through a linked
    // folder, a plain path and a file address. The ordinary file at the end must still be taken.
    const CommandLine::Result result =
        parse({"pamiec.mp3", "proces/status", "/dev/null", "file:///proc/self/mem", "a.mp3"});
    EXPECT_EQ(result.request.paths, Strings{path("a.mp3")});
    // The complaint quotes what was typed, the link's name or the address, not the file it leads
    // to.
    for (const char* name :
         {"„pamiec.mp3”: to plik systemu", "„file:///proc/self/mem”: to plik systemu"})
        EXPECT_NE(result.errors.find(name), std::string::npos) << result.errors;
}

TEST_F(NamesInAFolder, FileAddressesAreLocalPathsWithTheExactBytesTheyEscape) {
    struct Case {
        std::string uri;
        std::string path; // empty: refused
    };
    const std::string escapedRoot = FileUri::fromLocalPath(root()).substr(7);
    // The scheme may be in capitals, the host empty, absent or localhost, and the hex digits in
    // either case. Another host, a fragment, a query, a broken escape or another scheme is
    // refused. So is %2F, although sub/c.wma exists: a decoded slash would turn one name into a
    // folder and a file.
    const Case cases[] = {
        {"file://" + escapedRoot + "/a.mp3", path("a.mp3")},
        {"FILE://localhost" + escapedRoot + "/a.mp3", path("a.mp3")},
        {"file:" + escapedRoot + "/a.mp3", path("a.mp3")},
        {"file://" + escapedRoot + "/a%20b%23%3F.mp3", path("a b#?.mp3")},
        {"file://" + escapedRoot + "/%FF%fe.mp3", path("\xff\xfe.mp3")},
        {"file://" + escapedRoot + "/list.pls", path("list.pls")},
        {"file://elsewhere" + escapedRoot + "/a.mp3", ""},
        {"file://" + escapedRoot + "/a.mp3#start", ""},
        {"file://" + escapedRoot + "/a.mp3?x=1", ""},
        {"file://" + escapedRoot + "/sub%2Fc.wma", ""},
        {"file://" + escapedRoot + "/a.mp3%00", ""},
        {"file://" + escapedRoot + "/a.mp%3", ""},
        {"file://" + escapedRoot + "/a.mp%G3", ""},
        {"file://" + escapedRoot + "/folder.mp3", ""},
        {"smb://server/share/a.mp3", ""},
        {"sftp://host" + root() + "/a.mp3", ""},
    };
    for (const Case& c : cases) {
        // The folder given does not exist, so an address that resolves cannot have used it.
        const LocalFileName::Resolved resolved = LocalFileName::resolve(c.uri, "/nowhere");
        EXPECT_EQ(resolved.path, c.path) << c.uri;
        // A path and success must go together: a refused address gives an empty path, and the
        // complaint is shown if the two disagree.
        EXPECT_EQ(resolved.ok(), !c.path.empty()) << c.uri << ": " << resolved.complaint;
    }
    // Only the address form is an address: a relative name with a colon is a name.
    make("nagranie:1.mp3");
    EXPECT_EQ(LocalFileName::resolve("nagranie:1.mp3", root()).path, path("nagranie:1.mp3"));
}

TEST(FileUri, EveryByteOfAPathSurvivesTheWayToAnAddressAndBack) {
    std::string path = "/";
    // Zero is left out because it cannot occur in a path, and the slash because the path already
    // starts with one. That makes a single name of 254 different bytes, most of which need
    // escaping.
    for (int byte = 1; byte < 256; ++byte) {
        if (byte != '/')
            path.push_back(static_cast<char>(byte));
    }
    const std::string uri = FileUri::fromLocalPath(path);
    // Finding no character outside this set shows that every other byte was escaped. The colon is
    // in the set because the address itself begins with file: and must pass.
    EXPECT_EQ(uri.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                    "0123456789-._~/%:"),
              std::string::npos);
    EXPECT_EQ(FileUri::toLocalPath(uri), path);
    // The letter ż is two bytes in UTF-8, each escaped on its own and in capital hex digits.
    EXPECT_EQ(FileUri::fromLocalPath("/a b/ż.mp3"), "file:///a%20b/%C5%BC.mp3");
    // A zero byte ends a path early, written out or escaped.
    EXPECT_EQ(FileUri::toLocalPath(std::string_view("file:/\0/a.mp3", 13)), std::nullopt);
    EXPECT_EQ(FileUri::toLocalPath("file:///%00/a.mp3"), std::nullopt);
}

TEST_F(NamesInAFolder, AFileThatCannotBeReadIsExplained) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser reads every file";
    ::chmod(path("a.mp3").c_str(), 0);
    // The file exists and has a media name, so only the attempt to read it can show that its
    // permissions are gone.
    const CommandLine::Result result = parse({"a.mp3"});
    EXPECT_TRUE(result.request.paths.empty());
    EXPECT_NE(result.errors.find("brak uprawnień do odczytu pliku"), std::string::npos);
}

TEST(CommandLineFolder, WithoutACurrentFolderOnlyAbsoluteNamesAreTaken) {
    // An empty folder means that the current one is unknown. The relative name is then refused
    // rather than guessed at, while the absolute one needs no folder.
    const CommandLine::Result result = CommandLine::parse({"a.mp3", FIXTURE_DIR "/tone.mp3"}, "");
    EXPECT_EQ(result.request.paths, Strings{FIXTURE_DIR "/tone.mp3"});
    EXPECT_NE(result.errors.find("„a.mp3”: nie wiadomo, z jakiego folderu"), std::string::npos);
}

// What start-up does with the names the command line took.
class OpeningTheFiles : public NamesInAFolder {
protected:
    // The base class must run first: it creates the folder and writes a plain x into list.pls,
    // which is replaced here by two absolute paths. empty.m3u gets no bytes at all, so it is a
    // readable playlist without entries.
    void SetUp() override {
        NamesInAFolder::SetUp();
        RecordingEngine::reset();
        stan = StanNicNieOtwarto;
        indeks = 0;
        std::ofstream(path("list.pls")) << path("sub/c.wma") << "\r\n" << path("B.WAV") << "\r\n";
        std::ofstream(path("empty.m3u")).flush();
        ::mkdir(path("folder.pls").c_str(), 0700);
    }

    // What the user is told of the playlists among the files, one sentence each, at once or
    // when their reads have come back, which this waits for.
    Strings open(const Strings& names) { return open(parse(names).request); }
    // Takes a finished request, so a test can also open paths that parse() would have refused. The
    // version taking names drops the errors of parse() and returns only what is said about
    // playlists.
    Strings open(const OpenRequest& request) {
        Strings told;
        const auto tell = [&told](const PlaylistReport& report) {
            told.push_back(Messages::playlistReport(report).toStdString());
        };
        // Connected before anything is opened, so a report from a read that ends early is not
        // missed.
        const QMetaObject::Connection later =
            QObject::connect(&core.requests, &FileRequests::reported, &core.requests, tell);
        // Reports known at once come back as the result and those of later reads through the
        // signal. Both go through the same function, so they end up in one list.
        for (const PlaylistReport& report : core.requests.open(request.paths, request.enqueue))
            tell(report);
        EXPECT_TRUE(EventLoop::runUntil([this] { return !core.playlistFiles.busy(); },
                                        std::chrono::seconds(30)));
        // Delivers what is still posted once no read is busy, so the reports are complete before
        // they are returned.
        EventLoop::deliverPosted();
        // The connected function refers to the local list of reports, which is gone after the
        // return, while core lives on and could report again.
        QObject::disconnect(later);
        return told;
    }

    PlayerCore core;
};

TEST_F(OpeningTheFiles, MediaAndPlaylistsGoInInTheirOrderAndTheFirstAddedPlays) {
    // An entry already in the list moves the first added one to position 1, which tells playing
    // the first added apart from playing the first in the list.
    core.playlist.append(path("a.mp3"));
    EXPECT_TRUE(open({"empty.m3u", "B.WAV", "list.pls", "a.mp3"}).empty());
    // The playlist is replaced by its two entries at its own place between B.WAV and a.mp3. Files
    // that occur twice are kept twice.
    EXPECT_EQ(core.playlist.paths(), (Strings{path("a.mp3"), path("B.WAV"), path("sub/c.wma"),
                                              path("B.WAV"), path("a.mp3")}));
    // The exact list of calls shows that one file was loaded and played once, with nothing started
    // and then replaced as further entries came in.
    EXPECT_EQ(RecordingEngine::callTexts(),
              (Strings{"Zamknij()", "Laduj(" + path("B.WAV") + ")", "Play()"}));
    EXPECT_EQ(core.player.playingEntry(), 1);
    EXPECT_EQ(indeks, 1);
}

TEST_F(OpeningTheFiles, APlaylistsFirstEntryPlaysWhenItComesFirst) {
    EXPECT_TRUE(open({"list.pls", "a.mp3"}).empty());
    // a.mp3 needs no playlist read, yet it must wait behind the entries of the list named before
    // it.
    EXPECT_EQ(core.playlist.paths(), (Strings{path("sub/c.wma"), path("B.WAV"), path("a.mp3")}));
    EXPECT_EQ(core.player.playingEntry(), 0);
}

TEST_F(OpeningTheFiles, EnqueuedFilesAreOnlyAdded) {
    EXPECT_TRUE(open({"--dodaj", "a.mp3", "list.pls"}).empty());
    // One entry for a.mp3 and two from the playlist; -1 below means that no entry is playing.
    EXPECT_EQ(core.playlist.size(), 3);
    EXPECT_TRUE(RecordingEngine::callTexts().empty());
    EXPECT_EQ(core.player.playingEntry(), -1);
}

TEST_F(OpeningTheFiles, APlaylistThatCannotBeReadIsReportedAndTheOthersStillGoIn) {
    // The request is built by hand because the command line leaves out folders, and this one has
    // to get as far as the playlist reader.
    const Strings failures = open(OpenRequest{{path("folder.pls"), path("a.mp3")}, false});
    EXPECT_EQ(failures, Strings{"Nie udało się wczytać playlisty „" + path("folder.pls") +
                                "”: to jest folder, nie plik."});
    EXPECT_EQ(core.playlist.paths(), Strings{path("a.mp3")});
    // The failed playlist takes up no position, so the file after it becomes entry 0 and starts as
    // the first added.
    EXPECT_EQ(core.player.playingEntry(), 0);
}

TEST_F(OpeningTheFiles, AnM3uKeepsItsTitlesAndWhatNamesNoLocalFileIsReported) {
    std::ofstream(path("web.m3u8")) << "#EXTM3U\n#EXTINF:5,Pierwsza\n"
                                    << path("a.mp3") << "\nhttp://example.com/radio.mp3\n";
    const Strings notes = open({"web.m3u8"});
    // One sentence counts the skipped address. The good entry in the same playlist is neither lost
    // nor mentioned.
    EXPECT_EQ(notes, Strings{"Z playlisty „" + path("web.m3u8") +
                             "” pominięto 1 pozycję z adresem, który nie jest plikiem na tym "
                             "komputerze (np. adres internetowy)."});
    EXPECT_EQ(core.playlist.paths(), Strings{path("a.mp3")});
    // The title comes from the #EXTINF line written above the path, not from the file, which holds
    // only an x.
    EXPECT_EQ(core.playlist.file(0).title, "Pierwsza");
    EXPECT_EQ(core.player.playingEntry(), 0);
}

TEST_F(NamesInAFolder, ABigBinaryFileIsNotTakenForAPlaylistButABigListIs) {
    {
        // The inner block closes the stream, so all of it is on disk before the size is checked.
        // The lines have 26 to 31 bytes each and make about 18.5 million bytes, above the 16777216
        // compared with below.
        std::ofstream big(path("big.m3u"), std::ios::binary);
        for (int i = 0; i < 600000; ++i)
            big << "/muzyka/album/utwor-" << i << ".mp3\n";
    }
    ASSERT_GT(std::filesystem::file_size(path("big.m3u")), 16u << 20);
    const CommandLine::Result list = parse({"big.m3u"});
    EXPECT_EQ(list.request.paths, Strings{path("big.m3u")});
    EXPECT_EQ(list.errors, "");

    // Stretches the one-letter file with zero bytes to one byte over 16 MiB. The text list above
    // is bigger still and is accepted, so the refusal depends on the contents as well as on the
    // size.
    ASSERT_EQ(::truncate(path("list.pls").c_str(), (16 << 20) + 1), 0);
    const CommandLine::Result result = parse({"list.pls"});
    EXPECT_TRUE(result.request.paths.empty());
    EXPECT_EQ(result.errors, "odtwarzacz: „list.pls”: jest duży i zawiera dane binarne, a nie "
                             "tekst, więc pewnie nie jest playlistą – pomijam.\n");
}

TEST_F(OpeningTheFiles, NothingPlaysWhenNothingWasAdded) {
    // The missing file is dropped by parse(), whose errors open() does not return, and an empty
    // playlist is not a failure, so there is nothing to tell.
    EXPECT_TRUE(open({"empty.m3u", "missing.mp3"}).empty());
    // Handed over directly, without the command line's check, a folder named like music is neither
    // added nor reported as a playlist.
    EXPECT_TRUE(core.requests.open({path("folder.mp3")}, false).empty());
    EXPECT_EQ(core.playlist.size(), 0);
    // No call at all, not even a close: without a new entry the engine is left as it was.
    EXPECT_TRUE(RecordingEngine::callTexts().empty());
}

} // namespace
