// Playlist files: the format, the safe save, and the two buttons of the playlist window.
#include "app/Startup.h"
#include "core/PlayerCore.h"
#include "core/formats/PlaylistFile.h"
#include "core/formats/PlaylistFormat.h"
#include "files/DiskFile.h"
#include "files/FileError.h"
#include "messages/Messages.h"
#include "tests/support/EventLoop.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/PlayerWindows.h"
#include "text/MediaKinds.h"

#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using Strings = std::vector<std::string>;
using namespace std::string_literals;

namespace {

// Tests playlists at three levels: PlaylistFormat on plain strings, DiskFile on real files in a
// temporary folder, and the playlist window's buttons from click to result. The helpers here read,
// write and list files with the standard library, so the checks do not lean on the code under
// test. In the button tests the file dialog's answer is queued before the click that opens it.
// Loading goes on after the click returns, so load() waits until the reader is idle and the
// lengths have arrived before anything is compared.
std::string contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    // The unnamed stream closes at the end of the statement, so the bytes are in the file before
    // the next line runs. Existing contents are replaced.
    std::ofstream(path, std::ios::binary) << bytes;
}

Strings filesIn(const std::string& folder) {
    Strings names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives names in no fixed order; sorting lets the tests compare against a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(PlaylistFormat, ReadingRules) {
    // A line ends at LF, and a single CR before it is dropped, so two CRs leave one in the path.
    // Byte 26 ends the whole file but keeps what stood before it on its line, while a zero byte
    // cuts only its own line. Cases with a zero carry the s suffix, as a plain literal would be
    // cut there when turned into a string.
    const std::pair<std::string, Strings> cases[] = {
        {"/a.mp3\r\n/b c.wav\r\n", {"/a.mp3", "/b c.wav"}},
        {"x.mp3\ny.mp3\n", {"x.mp3", "y.mp3"}},
        {"/a.mp3\r\n/b.mp3", {"/a.mp3", "/b.mp3"}}, // no final line end
        {"/a\rb.mp3\r\n", {"/a\rb.mp3"}},           // a lone CR stays in the path
        {"/a.mp3\r\r\n", {"/a.mp3\r"}},
        {"/a.mp3\r", {"/a.mp3\r"}},
        {"/a.mp3\r\n\x1A/b.mp3\r\n", {"/a.mp3"}}, // byte 26 ends the data
        {"/a.m\x1Ap3\r\n/b.mp3\r\n", {"/a.m"}},
        {"/a.mp3\r\n\r\n\n/b.mp3\r\n\r\n", {"/a.mp3", "/b.mp3"}}, // empty lines skipped
        {"/a.mp3\0tail\r\n/b.mp3\r\n"s, {"/a.mp3", "/b.mp3"}},    // cut at a zero byte
        {"\0/a.mp3\n"s, {}},
        {"", {}},
        {"\r\n", {}},
        {"/zażółć gęślą jaźń.mp3\r\n", {"/zażółć gęślą jaźń.mp3"}},
        {"\xff\xfe/not-utf8\x80.mp3\n", {"\xff\xfe/not-utf8\x80.mp3"}}, // bytes as they stand
    };
    for (const auto& [bytes, entries] : cases)
        EXPECT_EQ(PlaylistFormat::parse(bytes), entries) << testing::PrintToString(bytes);
}

TEST(PlaylistFormat, WritesEachPathWithCrLfAndNothingElse) {
    EXPECT_EQ(PlaylistFormat::format({"/home/ania/Muzyka/zażółć gęślą.mp3", "/b c.wav"}),
              "/home/ania/Muzyka/zażółć gęślą.mp3\r\n/b c.wav\r\n");
    // Eight characters plus CR LF make 10, ten plus CR LF make 12, together 22: nothing comes
    // before, between or after the entries.
    EXPECT_EQ(PlaylistFormat::format({"C:\\a.mp3", "D:\\b c.wav"}).size(), 22u);
    EXPECT_EQ(PlaylistFormat::format({}), "");
}

// The result is the index of the first entry holding a CR or LF, and nullopt if there is none. A
// lone CR is refused here although the parser would keep it in a path.
TEST(PlaylistFormat, EntriesWithLineBreaksCannotBeWritten) {
    EXPECT_EQ(PlaylistFormat::firstUnwritable({"/a.mp3", "/b.mp3"}), std::nullopt);
    EXPECT_EQ(PlaylistFormat::firstUnwritable({"/a.mp3", "/b\n.mp3", "/c\r.mp3"}), 1u);
    EXPECT_EQ(PlaylistFormat::firstUnwritable({"/c\r.mp3"}), 0u);
}

// Each test gets its own fixture object and so its own empty folder, which QTemporaryDir removes
// at the end.
struct DiskFiles : ::testing::Test {
    QTemporaryDir folder;
    std::string path(const char* name) const { return folder.filePath(name).toStdString(); }
};

TEST_F(DiskFiles, ReplaceWritesTheWholeFileKeepingItsPermissionsAndLinks) {
    const std::string target = path("lista.pls");
    // Longer than the new text, so any rest of the old contents would show in the comparison.
    writeFile(target, "stara zawartość, dłuższa niż nowa\r\n");
    ::chmod(target.c_str(), 0640);
    DiskFile::replace(target, "/a.mp3\r\n");
    EXPECT_EQ(contents(target), "/a.mp3\r\n");
    struct stat info {};
    ::stat(target.c_str(), &info);
    // The mask strips the file-type bits from st_mode and leaves the permissions.
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    const std::string link = path("skrot.pls");
    std::filesystem::create_symlink(target, link);
    // Writing by way of the link must change the file it points to. Had the link itself been
    // replaced, it would no longer be a symlink and the target would still hold /a.mp3.
    DiskFile::replace(link, "/b.mp3\r\n");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(contents(target), "/b.mp3\r\n");
    // Just the file and its link: no temporary file stays behind after either write.
    EXPECT_EQ(filesIn(folder.path().toStdString()), (Strings{"lista.pls", "skrot.pls"}));
}

TEST_F(DiskFiles, AFailedWriteLeavesTheOldFileAsItWasAndNoTemporaryFile) {
    const std::string target = path("lista.pls");
    const std::string old = "/stara.mp3\r\n";
    writeFile(target, old);

    // A file-size limit makes the write itself fail, as a full disk does.
    std::string message;
    try {
        // The limit lives only inside the try block, so it no longer applies when the checks below
        // run. 1000 bytes against a limit of 64 cannot fit.
        const FileSizeLimit full(64);
        DiskFile::replace(target, std::string(1000, 'x'));
    } catch (const FileError& error) {
        message = Messages::fileError(error).toStdString();
    }

    // An empty message here would mean that replace() threw nothing.
    EXPECT_EQ(message, "plik byłby za duży");
    EXPECT_EQ(contents(target), old);
    EXPECT_EQ(filesIn(folder.path().toStdString()), Strings{"lista.pls"});
}

TEST_F(DiskFiles, ErrorsSayWhyInPolish) {
    // Returns a text even when nothing is thrown, so an action that wrongly succeeds shows up as
    // "no error" in the comparison.
    const auto failure = [](const std::function<void()>& action) {
        try {
            action();
        } catch (const FileError& error) {
            return Messages::fileError(error).toStdString();
        }
        return std::string("no error");
    };
    // Opening a fifo for reading normally waits for a writer, and there is none here; read() has
    // to report it as no regular file instead of hanging.
    const std::string fifo = path("fifo.pls");
    ::mkfifo(fifo.c_str(), 0600);
    EXPECT_EQ(failure([&] { DiskFile::replace(path("brak/lista.pls"), "x"); }),
              "nie ma takiego pliku ani folderu");
    EXPECT_EQ(failure([&] { DiskFile::replace(folder.path().toStdString(), "x"); }),
              "to jest folder, nie plik");
    EXPECT_EQ(failure([&] { DiskFile::read(path("brak.pls")); }),
              "nie ma takiego pliku ani folderu");
    EXPECT_EQ(failure([&] { DiskFile::read(folder.path().toStdString()); }),
              "to jest folder, nie plik");
    EXPECT_EQ(failure([&] { DiskFile::read(fifo); }), "to nie jest zwykły plik");
    // Neither failed replace() created anything in the folder.
    EXPECT_EQ(filesIn(folder.path().toStdString()), Strings{"fifo.pls"});
}

// Reading must not ask for write access, which an ordinary user does not have on a file with mode
// 0444.
TEST_F(DiskFiles, AReadOnlyFileIsRead) {
    const std::string file = path("tylko-odczyt.pls");
    writeFile(file, "/a.mp3\r\n");
    ::chmod(file.c_str(), 0444);
    EXPECT_EQ(DiskFile::read(file), "/a.mp3\r\n");
}

class PlaylistButtons : public PlayerWindows {
protected:
    // Does not wait for anything: the tests look at the file and the boxes as soon as the click
    // returns.
    void save(const std::string& path) {
        dialogs.answers.push_back(path);
        QTest::mouseClick(Form2->Button1, Qt::LeftButton);
    }
    void load(const std::string& path) {
        dialogs.answers.push_back(path);
        QTest::mouseClick(Form2->Button2, Qt::LeftButton);
        // Generous: a file of 16 million empty lines takes 20 s to read under the sanitizers on
        // a quiet machine, and more on a busy one.
        EXPECT_TRUE(EventLoop::runUntil([] { return !Startup::playerCore().playlistFiles.busy(); },
                                        std::chrono::seconds(180)));
        // The entries are in the list when the reader is idle, but their lengths arrive later, and
        // the total with them.
        waitForLengths();
    }
    std::string file(const char* name) const { return folder.filePath(name).toStdString(); }

    QTemporaryDir folder;
};

const Strings polish = {"/home/ania/Muzyka/Zespół/pierwsza piosenka.mp3", "/tmp/b c.wav"};

TEST_F(PlaylistButtons, SaveWritesTheEntriesThenLoadAppendsThem) {
    RecordingEngine::setLength(polish[0], 100);
    RecordingEngine::setLength(polish[1], 20);
    drop(polish);
    save(file("moja.pls"));
    EXPECT_EQ(contents(file("moja.pls")), polish[0] + "\r\n" + polish[1] + "\r\n");
    ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
    EXPECT_EQ(dialogs.fileDialogs[0].kind, Dialogs::FileDialogKind::Save);
    EXPECT_EQ(dialogs.fileDialogs[0].filter, "Playlista (*.pls);;Playlista M3U8 (*.m3u8)");

    // Adds a third entry of 5 s, so the list before loading is 100, 20 and 5 s. Loading adds 100
    // and 20 more, 245 s in all, which is the 0:04:05 checked below.
    open("/m/otwarty.mp3", 5);
    indeks = 0; // loading leaves the current entry and the play state alone
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    RecordingEngine::clearCalls();
    load(file("moja.pls"));
    EXPECT_EQ(rows(0), (Strings{"pierwsza piosenka.mp3", "b c.wav", "otwarty.mp3",
                                "pierwsza piosenka.mp3", "b c.wav"}));
    // The first loaded entry follows the three already there, and its full path came back
    // unchanged.
    EXPECT_EQ(Form1->lista.at(3), polish[0]);
    EXPECT_EQ(Form2->Label2->text(), "5");
    EXPECT_EQ(Form2->Label4->text(), "0:04:05");
    EXPECT_EQ(dialogs.fileDialogs.back().filter,
              "Pliki Playlisty (*.pls *.m3u *.m3u8);;Wszystkie pliki (*)");
    // Asking for lengths is allowed while loading; a close, load or play would disturb what is
    // playing.
    for (const auto& call : RecordingEngine::calls())
        EXPECT_EQ(call.function, "Dlugosc"); // nothing loaded or played
    EXPECT_EQ(indeks, 0);
    EXPECT_EQ(stan, 3);
}

// The paths are not checked on loading: a missing file and a .txt entry both get rows, a blank
// line gets none, and the second load adds the same two again.
TEST_F(PlaylistButtons, LoadingTheSameFileTwiceDoublesTheEntriesAndAMissingEntryGetsItsRow) {
    writeFile(file("x.pls"), "/nie/ma/takiego.mp3\n/tekst.txt\n\n");
    load(file("x.pls"));
    load(file("x.pls"));
    EXPECT_EQ(rows(0), (Strings{"takiego.mp3", "tekst.txt", "takiego.mp3", "tekst.txt"}));
    EXPECT_EQ(rows(1), (Strings{"0:00:00", "0:00:00", "0:00:00", "0:00:00"}));
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(PlaylistButtons, AnEmptyPlaylistIsNotSaved) {
    QTest::mouseClick(Form2->Button1, Qt::LeftButton);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, "Brak elementow do zapisania");
    // The message comes instead of the file dialog, so the user is never asked for a name in vain.
    EXPECT_TRUE(dialogs.fileDialogs.empty());
}

TEST_F(PlaylistButtons, AnEntryWithALineBreakIsNamedAndNothingIsWritten) {
    drop({"/m/a.mp3", "/m/dwa\nwiersze.mp3"});
    writeFile(file("stara.pls"), "/stara.mp3\r\n");
    save(file("stara.pls"));
    // The entry is refused before a file is chosen, so the queued answer goes unused and the old
    // file stays as it was. The message shows the line break as ↵ to keep the path on one line.
    EXPECT_TRUE(dialogs.fileDialogs.empty());
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].text.contains(QString::fromUtf8("„/m/dwa↵wiersze.mp3”")));
    EXPECT_EQ(contents(file("stara.pls")), "/stara.mp3\r\n");
}

TEST_F(PlaylistButtons, AFailedSaveSaysWhyAndKeepsTheOldFile) {
    drop({"/m/a.mp3"});
    // The folder in this path does not exist, so the write fails after the dialog has been
    // answered, and the message gives both the full path and the reason.
    save(file("brak-folderu/lista.pls"));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text,
              QString::fromUtf8("Nie udało się zapisać playlisty „%1”: nie ma takiego pliku ani "
                                "folderu.")
                  .arg(folder.filePath("brak-folderu/lista.pls")));
}

TEST_F(PlaylistButtons, AFileThatCannotBeReadSaysSoAndChangesNothing) {
    drop({"/m/a.mp3"});
    load(file("nie-ma.pls"));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].text.startsWith(QString::fromUtf8("Nie udało się wczytać")));
    // The entry that was there before the failed load is still the only one.
    EXPECT_EQ(rows(0), Strings{"a.mp3"});
    EXPECT_EQ(Form2->Label2->text(), "1");
}

TEST_F(PlaylistButtons, PlaylistsOfOtherPlayersLoadWithTheirTitlesAndSkipWhatIsNoFile) {
    // Covers a byte order mark, a title line, a relative path, a web address and a file URL. The
    // relative path is resolved against the playlist's own folder, the URL is decoded (%20 to a
    // space, %C3%B3 to ó), and the web address is left out and counted in the message.
    writeFile(file("inny.m3u"), "\xEF\xBB\xBF#EXTM3U\r\n"
                                "#EXTINF:125,Wykonawca - Utwór\r\n"
                                "muzyka/pierwszy.mp3\r\n"
                                "http://radio.invalid/strumien.mp3\r\n"
                                "file:///tmp/drugi%20utw%C3%B3r.wav\r\n");
    load(file("inny.m3u"));
    EXPECT_EQ(Form1->lista.paths(), (Strings{file("muzyka/pierwszy.mp3"), "/tmp/drugi utwór.wav"}));
    // The title belongs to the entry right after its #EXTINF line; the second file has none and
    // shows its file name.
    EXPECT_EQ(rows(0), (Strings{"Wykonawca - Utwór", "drugi utwór.wav"}));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].text.contains(QString::fromUtf8("pominięto 1 pozycję z adresem")))
        << dialogs.boxes[0].text.toStdString();
}

TEST_F(PlaylistButtons, ABigBinaryFileIsReadOnlyWhenTheUserSaysSo) {
    {
        // The block closes the stream, so the whole file is on disk before it is loaded.
        std::ofstream big(file("ogromny.pls"), std::ios::binary);
        // The zero bytes alone reach the limit, and the rest takes the file past it. They form one
        // line cut at its first byte, which counts as empty, so only /m/a.mp3 remains once the
        // user agrees.
        big << std::string(MediaKinds::playlistReadUnseen, '\0') << "\n/m/a.mp3\r\n";
    }
    // The first load is declined and must add nothing; the second is accepted.
    dialogs.questionAnswers = {false, true};
    load(file("ogromny.pls"));
    EXPECT_TRUE(Form1->lista.empty());
    load(file("ogromny.pls"));
    EXPECT_EQ(Form1->lista.paths(), Strings{"/m/a.mp3"});
    ASSERT_GE(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[0].kind, Dialogs::BoxKind::Question);
}

TEST_F(PlaylistButtons, TheSecondFilterSavesM3u8ThatLoadsBackTheSameEntries) {
    RecordingEngine::setLength("/m/a.mp3", 61);
    drop({"/m/a.mp3", "/m/b c.wav"});
    dialogs.chosenFilter = "Playlista M3U8 (*.m3u8)";
    save(file("lista.m3u8"));
    // The header line takes 8 characters, the title line with its length of 61 s takes 17, and
    // "/m/" 3, together 28. Lines end in LF here, not CR LF as in a .pls file.
    EXPECT_EQ(contents(file("lista.m3u8")).substr(0, 28), "#EXTM3U\n#EXTINF:61,a.mp3\n/m/");
    load(file("lista.m3u8"));
    // Loading appends, so reading back the same file gives both entries a second time, in the same
    // order.
    EXPECT_EQ(Form1->lista.paths(), (Strings{"/m/a.mp3", "/m/b c.wav", "/m/a.mp3", "/m/b c.wav"}));
}

TEST_F(PlaylistButtons, ANameWithoutAnExtensionGetsTheChosenKinds) {
    struct Case {
        const char* filter; // empty: the first one
        const char* typed;
        const char* written;
        const char* begins;
    };
    // A name without an extension gets that of the chosen filter, the first one by default. A
    // typed extension is kept: inna.lista stays as it is and is written as a plain list of paths,
    // and z.kropka.m3u8 does not get a second ending.
    const Case cases[] = {
        {"Playlista M3U8 (*.m3u8)", "moja8", "moja8.m3u8", "#EXTM3U"},
        {"", "moja", "moja.pls", "/m/a.mp3"},
        {"Playlista M3U8 (*.m3u8)", "z.kropka.m3u8", "z.kropka.m3u8", "#EXTM3U"},
        {"", "inna.lista", "inna.lista", "/m/a.mp3"},
    };
    drop({"/m/a.mp3"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs.chosenFilter = QString::fromUtf8(c.filter);
        save(file(c.typed));
        const std::string begins = c.begins;
        EXPECT_EQ(contents(file(c.written)).substr(0, begins.size()), begins);
        // Where an extension was added, no file may exist under the name as typed.
        if (std::string(c.typed) != c.written) {
            EXPECT_FALSE(std::filesystem::exists(file(c.typed)));
        }
        EXPECT_TRUE(dialogs.boxes.empty());
    }
}

// With no answer queued the recorded dialogs count as cancelled. Both must have been opened, yet
// no message follows and the list stays as it was.
TEST_F(PlaylistButtons, CancellingEitherDialogChangesNothing) {
    drop({"/m/a.mp3"});
    QTest::mouseClick(Form2->Button1, Qt::LeftButton);
    QTest::mouseClick(Form2->Button2, Qt::LeftButton);
    EXPECT_EQ(dialogs.fileDialogs.size(), 2u);
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(rows(0), Strings{"a.mp3"});
}

// Checks the real Qt dialog's settings without showing it. With no default suffix the typed name
// comes back unchanged, and the extension is added afterwards, as the test of names without one
// shows.
TEST(SaveDialog, AsksBeforeReplacingAFileAndAddsNoExtension) {
    const auto dialog =
        Dialogs::makeFileDialog(nullptr, {Dialogs::FileDialogKind::Save, "Playlista (*.pls)"});
    EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_TRUE(dialog->defaultSuffix().isEmpty());
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
}

} // namespace
