// The engine as the program links it: the engine module loaded on a thread of its own, the
// calls that need it waiting for it, and, without it, calls that stay harmless and one report of
// why, which start-up turns into one box.
// Each test runs in a process of its own (CTest runs them one by one): a program loads its
// engine once.
#include "app/Startup.h"
#include "core/PlayerState.h"
#include "engine/EngineFailure.h"
#include "engine/MediaEngine.h"
#include "engine/loader/EngineLoader.h"
#include "messages/Messages.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Fixtures.h"
#include "tests/support/NoticeCollector.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <fstream>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Keeps what the engine reports to start-up while it lives, as start-up words it.
class FailureRecorder {
public:
    FailureRecorder() {
        EngineFailure::listen([this](const EngineLoadFailure& failure) {
            reasons.push_back(failure.reason);
            reports.push_back(Messages::engineNotLoaded(failure).toStdString());
        });
    }
    ~FailureRecorder() { EngineFailure::listen(nullptr); }
    FailureRecorder(const FailureRecorder&) = delete;
    FailureRecorder& operator=(const FailureRecorder&) = delete;

    std::vector<EngineLoadFailure::Reason> reasons;
    std::vector<std::string> reports;
};

TEST(EngineModule, AFilePlayedAtOnceAfterStartWaitsForTheModuleAndPlaysToItsEnd) {
    EngineLoader::instance().useModule(ENGINE_MODULE);
    NoticeCollector window;
    uchwyt(window.handle());
    // Nothing has started the load yet: no window was painted and a second has not passed.
    ASSERT_EQ(Laduj(fixture("tone.mp3").c_str()), 0);
    Play();
    ASSERT_TRUE(window.waitForNotice(10000));
    EventLoop::runFor(300ms);
    EXPECT_EQ(window.notices(), std::vector<WPARAM>{MCI_NOTIFY_SUCCESSFUL});
    EXPECT_EQ(NumerNosnika(), 1);
    EXPECT_EQ(Dlugosc(fixture("tone.mp3").c_str()), 2);
    EXPECT_EQ(DlugoscLubBlad("/nie/ma/takiego.mp3"), -2);
    Zakoncz();
}

// A session that plays nothing and lists nothing never maps libmpv and the libraries behind it:
// the window and the volume wait for the engine, and the first length asked for brings it.
TEST(EngineModule, NothingLoadsUntilAFileNeedsTheEngineAndEndingWaitsForTheLoad) {
    EngineLoader::instance().useModule(ENGINE_MODULE);
    NoticeCollector window;
    uchwyt(window.handle());
    Glosnosc(500);
    // Past the latest time the first paint may take: whatever waited for it has run.
    EventLoop::runFor(1500ms);
    EXPECT_EQ(Pozycja(), 0);
    EXPECT_EQ(NumerNosnika(), 0);
    Play();
    EXPECT_EQ(EngineLoader::instance().loaded(), nullptr);
    EXPECT_FALSE(EngineLoader::instance().failed());

    // As the playlist's readers ask, from a thread of their own.
    int seconds = -1;
    std::thread reader([&] { seconds = Dlugosc(fixture("tone.mp3").c_str()); });
    reader.join();
    EXPECT_EQ(seconds, 2);
    EXPECT_NE(EngineLoader::instance().loaded(), nullptr);
    EXPECT_TRUE(window.notices().empty());
    Zakoncz();
}

// What cannot be loaded as the engine module: no file at all, or a file that is no library.
class WithoutTheModule : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const std::string kind = GetParam();
        const std::string path = folder.filePath("libodtwarzacz-silnik.so").toStdString();
        if (kind == "no library")
            std::ofstream(path) << "To nie jest biblioteka.\n";
        EngineLoader::instance().useModule(path);
    }

    QTemporaryDir folder;
    FailureRecorder failures;
    NoticeCollector window;
};

// Playing stops at once, as when the user closes the video window: a failure would send the
// player through the whole list, each entry failing, to tell the user that the files are bad.
TEST_P(WithoutTheModule, EveryCallIsHarmlessPlayingStopsAndStartUpIsToldOnce) {
    uchwyt(window.handle());
    Glosnosc(500);
    EXPECT_EQ(Laduj(fixture("tone.mp3").c_str()), -1);
    EXPECT_EQ(NumerNosnika(), 1);
    Play();
    ASSERT_TRUE(window.waitForNotice(10000));
    EXPECT_EQ(window.notices(), std::vector<WPARAM>{MCI_NOTIFY_ABORTED});
    EXPECT_EQ(window.mediums(), std::vector<LPARAM>{1});
    EXPECT_EQ(Pozycja(), 0);
    EXPECT_EQ(Dlugosc(fixture("tone.mp3").c_str()), 0);
    EXPECT_EQ(DlugoscLubBlad(fixture("tone.mp3").c_str()), -1);
    EXPECT_EQ(DlugoscLubBlad("/nie/ma/takiego.mp3"), -2);
    Pause();
    Stop();
    UstawPozycje(1000);
    ZapowiedzNastepny(fixture("long.mp3").c_str());
    Zamknij();
    Play(); // nothing open: nothing to report
    EXPECT_EQ(Laduj(fixture("long.mp3").c_str()), -1);
    EXPECT_EQ(NumerNosnika(), 2);
    EventLoop::runFor(300ms);
    EXPECT_EQ(window.notices().size(), 1u);

    ASSERT_EQ(failures.reports.size(), 1u);
    EXPECT_NE(failures.reports[0].find(folder.filePath("libodtwarzacz-silnik.so").toStdString()),
              std::string::npos)
        << failures.reports[0];

    Zakoncz();
    EXPECT_EQ(Laduj(fixture("tone.mp3").c_str()), -1);
    Play();
    EventLoop::runFor(100ms);
    EXPECT_EQ(window.notices().size(), 1u); // after the end, nothing at all
    EXPECT_EQ(failures.reports.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Loader, WithoutTheModule, ::testing::Values("no file", "no library"));

struct WrongModule {
    const char* name;
    const char* path;
    EngineLoadFailure::Reason reason;
    const char* why; // what the report says after the module's path
};

// A module from another build, or no engine at all, is refused before any of its functions is
// called, and the player goes on without an engine.
class WrongModules : public ::testing::TestWithParam<WrongModule> {};

TEST_P(WrongModules, AreRefusedWithTheReasonInPolish) {
    FailureRecorder failures;
    EngineLoader::instance().useModule(GetParam().path);
    NoticeCollector window;
    uchwyt(window.handle());
    EXPECT_EQ(Laduj(fixture("tone.mp3").c_str()), -1);
    ASSERT_TRUE(EventLoop::runUntil([&] { return !failures.reports.empty(); }, 30s));
    EXPECT_EQ(failures.reasons[0], GetParam().reason);
    EXPECT_NE(failures.reports[0].find(": " + std::string(GetParam().path) + " " + GetParam().why),
              std::string::npos)
        << failures.reports[0];
    EXPECT_EQ(DlugoscLubBlad(fixture("tone.mp3").c_str()), -1);
    Zakoncz();
    EXPECT_EQ(failures.reports.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Loader, WrongModules,
    ::testing::Values(
        WrongModule{"Magic", WRONG_ENGINE_magic, EngineLoadFailure::Reason::NotOurs,
                    "nie jest silnikiem tego odtwarzacza"},
        WrongModule{"Version", WRONG_ENGINE_version, EngineLoadFailure::Reason::OtherVersion,
                    "pochodzi z innej wersji odtwarzacza (wersja silnika"},
        WrongModule{"Size", WRONG_ENGINE_size, EngineLoadFailure::Reason::OtherTableSize,
                    "pochodzi z innej wersji odtwarzacza (tablica funkcji ma"},
        WrongModule{"Function", WRONG_ENGINE_function, EngineLoadFailure::Reason::MissingFunction,
                    "nie ma funkcji Play"},
        WrongModule{"EntryPoint", WRONG_ENGINE_entry, EngineLoadFailure::Reason::NoEntryPoint,
                    "nie ma funkcji odtwarzacz_engine_module"}),
    [](const ::testing::TestParamInfo<WrongModule>& module) { return module.param.name; });

// The program started with a file to play and no engine module: one box naming the missing file,
// on top of nothing else, and the same line on standard error.
TEST(StartUpWithoutTheModule, ShowsOneBoxNamingTheModuleAndWritesItToStandardError) {
    QTemporaryDir folder;
    const std::string missing = folder.filePath("libodtwarzacz-silnik.so").toStdString();
    EngineLoader::instance().useModule(missing);
    DialogRecorder dialogs;
    // Until the player has heard that its file did not play: a walk through the list, each entry
    // failing, would end only with a box of its own.
    QTimer::singleShot(0, [&] {
        EventLoop::runUntil(
            [&] { return !dialogs.boxes.empty() && NumerNosnika() > 0 && stan != StanOdtwarzanie; },
            30s);
        QApplication::quit();
    });
    Startup::Options options;
    options.emptyList = true;
    options.files.paths = {fixture("tone.mp3"), fixture("long.mp3")};
    testing::internal::CaptureStderr();
    Startup::run(options);
    const std::string standardError = testing::internal::GetCapturedStderr();

    ASSERT_EQ(dialogs.boxes.size(), 1u);
    const QString text = dialogs.boxes[0].text;
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("Nie udało się wczytać silnika odtwarzania: "
                                                  "nie ma pliku ")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromStdString(missing))) << text.toStdString();
    EXPECT_NE(standardError.find("odtwarzacz: " + text.toStdString() + "\n"), std::string::npos)
        << standardError;
}

} // namespace
