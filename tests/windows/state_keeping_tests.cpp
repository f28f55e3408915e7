// The player as the user left it: saved after changes and at the end, restored at the next start.
#include "app/Startup.h"
#include "app/StateKeeper.h"
#include "core/PlayerCore.h"
#include "core/formats/StateFile.h"
#include "desktop/SingleInstance.h"
#include "files/UserFolders.h"
#include "messages/Messages.h"
#include "tests/support/EventLoop.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/PlayerWindows.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <pwd.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

namespace {

class StateKeeping : public PlayerWindows {
protected:
    void SetUp() override {
        QFile::remove(QString::fromStdString(StateFile::path()));
        PlayerWindows::SetUp();
    }
    void TearDown() override {
        keeper.reset();
        PlayerWindows::TearDown();
    }
    void keep(StateKeeper::Timing timing = {}) {
        keeper = std::make_unique<StateKeeper>(Startup::playerCore(), *Form1, timing);
        keeper->followPlaylistWindow(*Form2);
    }
    // The program ends and starts again, on files of the given lengths.
    void restart(const std::vector<std::pair<std::string, int>>& lengths) {
        keeper->saveNow();
        keeper.reset();
        PlayerWindows::TearDown();
        PlayerWindows::SetUp();
        for (const auto& [path, seconds] : lengths)
            RecordingEngine::setLength(path, seconds);
        keep();
        keeper->restore();
        waitForLengths();
    }
    static bool called(const std::string& call) {
        const Strings all = RecordingEngine::callTexts();
        return std::find(all.begin(), all.end(), call) != all.end();
    }

    bool noTimerRuns() const {
        const QList<QTimer*> timers = keeper->findChildren<QTimer*>();
        return std::none_of(timers.begin(), timers.end(), [](QTimer* t) { return t->isActive(); });
    }

    std::unique_ptr<StateKeeper> keeper;
};

TEST_F(StateKeeping, ARestartRestoresEverySavedItemPausedWhereItStood) {
    keep();
    RecordingEngine::setLength("/m/b.mp3", 300);
    drop({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"});
    doubleClickRow(1);
    RecordingEngine::setPosition(42);
    Form1->TrackBar2->SetPosition(7);
    Form1->CheckBox1->setChecked(true);
    Form1->CheckBox2->setChecked(true);
    Form1->move(40, 50);
    Form2->move(30, 120);
    Form2->resize(470, 310);
    Form2->show();

    restart({{"/m/b.mp3", 300}});
    EXPECT_EQ(Form1->lista.paths(), (Strings{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}));
    EXPECT_EQ(indeks, 1);
    EXPECT_EQ(stan, StanPauza);
    EXPECT_EQ(caption(), "Odtwarzaj");
    // The engine is not asked to open anything before it is wanted: a start never waits for it.
    EXPECT_FALSE(called("Laduj(/m/b.mp3)"));
    EXPECT_FALSE(called("Play()"));
    EXPECT_EQ(Form1->TrackBar1->maximum(), 300);
    Form1->Timer1Timer();
    EXPECT_EQ(Form1->TrackBar1->Position(), 42);
    EXPECT_EQ(Form1->TrackBar2->Position(), 7);
    EXPECT_TRUE(called("Glosnosc(700)"));
    EXPECT_TRUE(Form1->CheckBox1->isChecked());
    EXPECT_TRUE(Form1->CheckBox2->isChecked());
    EXPECT_EQ(Form1->pos(), QPoint(40, 50));
    EXPECT_EQ(Form2->pos(), QPoint(30, 120));
    EXPECT_EQ(Form2->size(), QSize(470, 310));
    EXPECT_TRUE(Form2->isVisible());

    // Ended again before playing, the player keeps the place.
    restart({{"/m/b.mp3", 300}});
    EXPECT_EQ(indeks, 1);
    Form1->Timer1Timer();
    EXPECT_EQ(Form1->TrackBar1->Position(), 42);

    // Play goes on from there.
    RecordingEngine::clearCalls();
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    EXPECT_EQ(calls(), (Strings{"Laduj(/m/b.mp3)", "UstawPozycje(42000)", "Play()"}));
}

TEST_F(StateKeeping, AResumedEntryGoesOnFromWhereTheUserMovedItOrFromTheStartAfterStop) {
    keep();
    RecordingEngine::setLength("/m/a.mp3", 300);
    drop({"/m/a.mp3"});
    doubleClickRow(0);
    RecordingEngine::setPosition(42);

    restart({{"/m/a.mp3", 300}});
    Form1->TrackBar1->SetPosition(100); // as the user drags it
    Form1->Timer1Timer();
    EXPECT_EQ(Form1->TrackBar1->Position(), 100);
    RecordingEngine::clearCalls();
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    EXPECT_EQ(calls(), (Strings{"Laduj(/m/a.mp3)", "UstawPozycje(100000)", "Play()"}));

    restart({{"/m/a.mp3", 300}});
    QTest::mouseClick(Form1->Button3, Qt::LeftButton); // Stop
    RecordingEngine::clearCalls();
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    EXPECT_EQ(calls(), (Strings{"Laduj(/m/a.mp3)", "UstawPozycje(0)", "Play()"}));
}

// The program makes the playlist window after the main window is painted.
TEST_F(StateKeeping, APlaylistWindowMadeLaterTakesItsSavedPlaceWhichIsKeptUntilThen) {
    SavedState saved;
    saved.playlistWindow = WindowGeometry{30, 40, 500, 420};
    saved.playlistShown = true;
    StateFile::save(saved);
    keeper = std::make_unique<StateKeeper>(Startup::playerCore(), *Form1);
    keeper->restore();
    EXPECT_FALSE(Form2->isVisible());
    keeper->saveNow(); // ended before the window was made
    const SavedState kept = StateFile::load();
    EXPECT_EQ(kept.playlistWindow, saved.playlistWindow);
    EXPECT_TRUE(kept.playlistShown);

    keeper->followPlaylistWindow(*Form2);
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_EQ(QRect(Form2->x(), Form2->y(), Form2->width(), Form2->height()),
              QRect(30, 40, 500, 420));
    Form2->move(60, 70); // followed from now on
    keeper->saveNow();
    EXPECT_EQ(StateFile::load().playlistWindow, (WindowGeometry{60, 70, 500, 420}));
}

TEST_F(StateKeeping, WithoutAStateFileThePlayerStartsEmptyAndQuiet) {
    keep();
    keeper->restore();
    EXPECT_TRUE(Form1->lista.empty());
    EXPECT_EQ(stan, StanNicNieOtwarto);
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_FALSE(Form2->isVisible());
}

TEST_F(StateKeeping, AChangeIsSavedShortlyAfterWithoutWaitingForTheEnd) {
    keep();
    drop({"/m/a.mp3"});
    EXPECT_TRUE(EventLoop::runUntil([] { return StateFile::load().playlist.size() == 1; },
                                    std::chrono::seconds(30)));
    Form2->Wyczylist1->trigger();
    EXPECT_TRUE(EventLoop::runUntil([] { return StateFile::load().playlist.empty(); },
                                    std::chrono::seconds(30)));
}

// Killed while playing an untouched file, the player still starts near where it was.
TEST_F(StateKeeping, WhilePlayingThePositionIsSavedWithoutAnyChangeAndNothingRunsWhenIdle) {
    keep({.whilePlaying = 300ms});
    RecordingEngine::setLength("/m/a.mp3", 300);
    drop({"/m/a.mp3"});
    doubleClickRow(0);
    ASSERT_TRUE(EventLoop::runUntil([] { return StateFile::load().current == 0; }, 30s));
    RecordingEngine::setPosition(42);
    EXPECT_TRUE(EventLoop::runUntil([] { return StateFile::load().positionMs == 42'000; }, 30s));

    // Paused or stopped, the player wakes for nothing.
    for (QPushButton* pauseOrStop : {Form1->Button2, Form1->Button3}) {
        if (stan != StanOdtwarzanie)
            QTest::mouseClick(Form1->Button2, Qt::LeftButton);
        ASSERT_EQ(stan, StanOdtwarzanie);
        QTest::mouseClick(pauseOrStop, Qt::LeftButton);
        ASSERT_NE(stan, StanOdtwarzanie);
        EXPECT_TRUE(EventLoop::runUntil([&] { return noTimerRuns(); }, 30s));
    }
}

// Entries of a second each, played one after another, change the state without a pause.
TEST_F(StateKeeping, ChangesWithoutAPauseAreSavedAllTheSameWithinTheLatestTime) {
    keep();
    drop({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"});
    Startup::playerCore().player.setRepeat(true);
    doubleClickRow(0);
    QTimer nextEntry;
    QObject::connect(&nextEntry, &QTimer::timeout,
                     [] { RecordingEngine::postNotice(MCI_NOTIFY_SUCCESSFUL); });
    nextEntry.start(StateKeeper::Timing{}.quiet / 4);
    EXPECT_TRUE(EventLoop::runUntil([] { return StateFile::load().playlist.size() == 3; }, 60s));
}

// A second player, started beside the first under another runtime folder or when the first did
// not answer, must not wipe out the first one's state when it ends last.
TEST_F(StateKeeping, ASecondPlayerKeepsItsChangesInMemoryAndLeavesTheFilesStateAlone) {
    keep();
    drop({"/m/a.mp3"});
    keeper->saveNow();
    StateKeeper second(Startup::playerCore(), *Form1);
    EXPECT_TRUE(keeper->keepsTheFile());
    EXPECT_FALSE(second.keepsTheFile());
    Form2->Wyczylist1->trigger();
    second.saveNow();
    EXPECT_EQ(StateFile::load().playlist, Strings{"/m/a.mp3"});
}

// Where the user left a long file is the user's, kept with the state: a start without the
// cache of what was read (deleted, or never made, as here) still goes on from there.
TEST_F(StateKeeping, APlaceInALongFileIsKeptWithTheStateNotInTheCache) {
    QTemporaryDir folder;
    const std::string book = folder.filePath("ksiazka.mp3").toStdString();
    std::ofstream(book) << "a long book";
    keep();
    RecordingEngine::setLength(book, 2 * 3600);
    drop({book, "/m/a.mp3"});
    doubleClickRow(0);
    RecordingEngine::setPosition(754);
    doubleClickRow(1); // leaving the book keeps its place
    keeper->saveNow();
    ASSERT_EQ(StateFile::load().places.size(), 1u);
    EXPECT_EQ(StateFile::load().places.front().positionMs, 754'000);

    restart({{book, 2 * 3600}, {"/m/a.mp3", 300}});
    RecordingEngine::clearCalls();
    doubleClickRow(0);
    EXPECT_TRUE(called("OdtwarzajOdPozycji(754000)")) << testing::PrintToString(calls());
}

// The places an older version kept in the store of what was read are taken over by the first
// start that finds a state without them, and kept with the state from then on.
TEST_F(StateKeeping, PlacesKeptInTheStoreByAnOlderVersionAreTakenOverOnce) {
    QTemporaryDir folder;
    const std::string book = folder.filePath("ksiazka.mp3").toStdString();
    std::ofstream(book) << "a long book";
    struct stat info {};
    ASSERT_EQ(::stat(book.c_str(), &info), 0);
    const ResumePlace place{book,
                            static_cast<std::int64_t>(info.st_dev),
                            static_cast<std::int64_t>(info.st_ino),
                            static_cast<std::int64_t>(info.st_size),
                            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 +
                                info.st_mtim.tv_nsec,
                            754'000};
    int asked = 0;
    const auto older = [&] {
        ++asked;
        return std::vector<ResumePlace>{place};
    };
    keep(); // a first start, with no state file: nothing older to take over
    keeper->takeOlderPlacesFrom(older);
    keeper->restore();
    EXPECT_EQ(asked, 0);
    keeper.reset();

    StateFile::save(SavedState{}); // as an older version wrote it: no places
    keep();
    keeper->takeOlderPlacesFrom(older);
    keeper->restore();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Startup::playerCore().places.leftAt(book), 754'000);
    keeper->saveNow();
    EXPECT_TRUE(StateFile::load().placesKept);
    EXPECT_EQ(StateFile::load().places, std::vector<ResumePlace>{place});

    keeper.reset();
    keep();
    keeper->takeOlderPlacesFrom(older);
    keeper->restore();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Startup::playerCore().places.leftAt(book), 754'000);
}

// A state folder that takes no lock, or no file at all, is no other player: the player says
// what is wrong with it in a window, once, and goes on saving wherever that still works.
TEST_F(StateKeeping, AnUnusableStateFolderIsToldOnceAndNotTakenForAnotherPlayer) {
    const std::string folder = UserFolders::playerConfig();
    struct Case {
        const char* what;
        std::function<void()> spoil;
        bool stillSaved;
        const char* told;
    };
    const Case cases[] = {
        {"a file in the folder's place", [&] { std::ofstream(folder) << "nie folder"; }, false,
         "W miejscu tego folderu jest plik"},
        {"a folder in the lock's place",
         [&] { std::filesystem::create_directories(StateFile::path() + ".lock"); }, true,
         "blokady"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        std::filesystem::remove_all(folder);
        each.spoil();
        dialogs.boxes.clear();
        keep({.quiet = 10ms, .latest = 10ms});
        EXPECT_TRUE(keeper->keepsTheFile());
        drop({"/m/a.mp3"});
        ASSERT_TRUE(EventLoop::runUntil([&] { return !dialogs.boxes.empty(); }, 30s));
        EXPECT_TRUE(dialogs.boxes.front().text.contains(QString::fromStdString(folder)));
        EXPECT_TRUE(dialogs.boxes.front().text.contains(QString::fromUtf8(each.told)))
            << dialogs.boxes.front().text.toStdString();
        drop({"/m/b.mp3"});
        EXPECT_EQ(keeper->saveNow().has_value(), !each.stillSaved);
        QCoreApplication::processEvents();
        EXPECT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(StateFile::load().playlist.size(), each.stillSaved ? 2u : 0u);
        keeper.reset();
        Form2->Wyczylist1->trigger();
        std::filesystem::remove_all(folder);
    }
}

// A folder left to root by a start under sudo is named with its owner.
TEST(StateFolderLook, TellsAnotherUsersFolderAndAFileInItsPlace) {
    QTemporaryDir root;
    const std::string folder = root.path().toStdString() + "/odtwarzacz";
    std::filesystem::create_directory(folder);
    EXPECT_EQ(StateFile::lookAtFolderOf(folder + "/state").foreignOwner, "");
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    if (::chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid) == 0) { // as root
        const StateFile::FolderLook look = StateFile::lookAtFolderOf(folder + "/state");
        EXPECT_EQ(look.foreignOwner, "nobody");
        EXPECT_EQ(look.folder, folder);
        EXPECT_TRUE(Messages::stateNotSaved(look, FileError::fromErrno(EACCES))
                        .contains(QString::fromUtf8("należy do użytkownika „nobody”")));
    }
    std::filesystem::remove(folder);
    std::ofstream(folder) << "";
    EXPECT_TRUE(StateFile::lookAtFolderOf(folder + "/state").notAFolder);
}

// The disk full (here: a limit on the size of a file the process writes) loses no change
// without a word: the save says so in a window, and at the end the user chooses between
// trying again and ending without saving.
TEST_F(StateKeeping, ASaveThatFailsIsToldAndTheEndAsksWhetherToTryAgain) {
    keep({.quiet = 10ms, .latest = 10ms});
    drop({"/m/a.mp3"});
    ASSERT_FALSE(keeper->saveNow().has_value());
    bool told = false;
    std::size_t boxesBefore = 0;
    {
        const FileSizeLimit full(100);
        drop({"/m/" + std::string(200, 'b') + ".mp3"});
        told = EventLoop::runUntil([&] { return !dialogs.boxes.empty(); }, 30s);
        dialogs.questionAnswers = {true, true, false};
        boxesBefore = dialogs.boxes.size();
        keeper->saveAtTheEnd();
    }
    ASSERT_TRUE(told);
    EXPECT_EQ(dialogs.boxes.front().kind, Dialogs::BoxKind::Error);
    EXPECT_TRUE(
        dialogs.boxes.front().text.contains(QString::fromStdString(UserFolders::playerConfig())));
    ASSERT_EQ(dialogs.boxes.size(), boxesBefore + 3); // asked three times: Tak, Tak, Nie
    EXPECT_EQ(dialogs.boxes.back().kind, Dialogs::BoxKind::Question);
    EXPECT_TRUE(dialogs.questionAnswers.empty());
    EXPECT_EQ(StateFile::load().playlist, Strings{"/m/a.mp3"}); // the last whole save

    dialogs.questionAnswers = {false};
    keeper->saveAtTheEnd(); // the disk has room again: saved, nothing asked
    EXPECT_EQ(dialogs.questionAnswers.size(), 1u);
    EXPECT_EQ(StateFile::load().playlist.size(), 2u);
}

// The program's whole life, from Startup::run to its end, on the recording engine.
struct ProgramState : ::testing::Test {
    void SetUp() override {
        RecordingEngine::reset();
        std::filesystem::remove(StateFile::path());
    }
    void TearDown() override { std::filesystem::remove(StateFile::path()); }
    // Runs the program, does what is given once the playlist window is made, and ends it as the
    // user does, by closing the main window.
    static void runAndClose(const std::function<void()>& beforeTheEnd,
                            const Startup::Options& options = {}) {
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(EventLoop::runUntil([] { return Form2 != nullptr; }, 30s));
            beforeTheEnd();
            Form1->close();
        });
        EXPECT_EQ(Startup::run(options), 0);
    }
};

// Asked to quit, Qt closes every window before the loop returns.
TEST_F(ProgramState, ThePlaylistWindowIsShownAgainWhenItWasShownAtTheEnd) {
    for (const bool shown : {true, false, true}) {
        runAndClose([&] { Form2->setVisible(shown); });
        EXPECT_EQ(StateFile::load().playlistShown, shown);
    }
    bool shownAtStart = false;
    runAndClose([&] { shownAtStart = Form2->isVisible(); });
    EXPECT_TRUE(shownAtStart);
}

TEST_F(ProgramState, AStartWithAnEmptyListKeepsAllElseAndLeavesTheSavedListAsItIs) {
    SavedState saved;
    saved.playlist = {"/m/a.mp3", "/m/b.mp3"};
    saved.current = 1;
    saved.positionMs = 42'000;
    saved.volume = 300;
    saved.repeat = true;
    saved.random = true;
    saved.playerWindow = WindowGeometry{40, 50, 1, 1};
    StateFile::save(saved);
    Startup::Options emptyList;
    emptyList.emptyList = true;
    SavedState atStart;
    int rowsAtStart = -1;
    QPoint placeAtStart;
    runAndClose(
        [&] {
            const PlayerCore& core = Startup::playerCore();
            rowsAtStart = core.playlist.size();
            atStart.volume = core.player.volume();
            atStart.repeat = core.player.repeat();
            atStart.random = core.player.random();
            placeAtStart = Form1->pos();
        },
        emptyList);
    EXPECT_EQ(rowsAtStart, 0);
    EXPECT_EQ(atStart.volume, 300);
    EXPECT_TRUE(atStart.repeat);
    EXPECT_TRUE(atStart.random);
    EXPECT_EQ(placeAtStart, QPoint(40, 50));
    const SavedState kept = StateFile::load();
    EXPECT_EQ(kept.playlist, saved.playlist);
    EXPECT_EQ(kept.current, 1);
    EXPECT_EQ(kept.positionMs, 42'000);

    // What is changed meanwhile is saved, the list made in that run excepted.
    runAndClose(
        [] {
            Startup::openFiles({{"/m/c.mp3"}, true});
            Startup::playerCore().player.setVolume(200);
        },
        emptyList);
    EXPECT_EQ(StateFile::load().playlist, saved.playlist);
    EXPECT_EQ(StateFile::load().volume, 200);
}

// The real program, ended from outside as a logout, Ctrl+C or a closed terminal end it, right
// after a change that the quiet time would not have saved yet.
TEST(EndedBySignal, ThePlayerSavesWhatChangedAndEndsNormally) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        QTemporaryDir runtime;
        QTemporaryDir configuration;
        const std::string media = configuration.path().toStdString() + "/piosenka.mp3";
        std::ofstream(media) << "";
        QProcess player;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configuration.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        player.setProcessEnvironment(environment);
        player.start(QStringLiteral(ODTWARZACZ_PROGRAM),
                     {QStringLiteral("--dodaj"), QString::fromStdString(media)});
        // The socket is there once the player is up to taking files.
        const std::string socket = SingleInstance(runtime.path().toStdString()).socketPath();
        ASSERT_TRUE(EventLoop::runUntil([&] { return std::filesystem::exists(socket); }, 60s));
        ::kill(static_cast<pid_t>(player.processId()), signal);
        ASSERT_TRUE(
            EventLoop::runUntil([&] { return player.state() == QProcess::NotRunning; }, 60s));
        EXPECT_EQ(player.exitStatus(), QProcess::NormalExit) << signal;
        EXPECT_EQ(player.exitCode(), 0) << signal;
        const SavedState saved =
            StateFile::load(configuration.path().toStdString() + "/odtwarzacz/state");
        EXPECT_EQ(saved.playlist, Strings{media}) << signal;
    }
}

} // namespace
