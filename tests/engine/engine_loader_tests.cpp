// The engine as the program links it: the engine module loaded on a thread of its own, the
// calls that need it waiting for it, and, without it, calls that stay harmless and one message.
// Each test runs in a process of its own (CTest runs them one by one): a program loads its
// engine once.
#include "engine/MediaEngine.h"
#include "engine/loader/EngineLoader.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Fixtures.h"
#include "tests/support/NoticeCollector.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

using namespace std::chrono_literals;

namespace {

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

TEST(EngineModule, TheLoadStartsByItselfAndEndingTheEngineWaitsForIt) {
    EngineLoader::instance().useModule(ENGINE_MODULE);
    NoticeCollector window;
    uchwyt(window.handle());
    ASSERT_TRUE(
        EventLoop::runUntil([] { return EngineLoader::instance().loaded() != nullptr; }, 30s));
    EXPECT_EQ(Pozycja(), 0);
    EXPECT_EQ(NumerNosnika(), 0);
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
    DialogRecorder dialogs;
    NoticeCollector window;
};

TEST_P(WithoutTheModule, EveryCallIsHarmlessPlayingFailsAndTheUserIsToldOnce) {
    uchwyt(window.handle());
    Glosnosc(500);
    EXPECT_EQ(Laduj(fixture("tone.mp3").c_str()), -1);
    EXPECT_EQ(NumerNosnika(), 1);
    Play();
    ASSERT_TRUE(window.waitForNotice(10000));
    EXPECT_EQ(window.notices(), std::vector<WPARAM>{MCI_NOTIFY_FAILURE});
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

    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].text.startsWith(
        QString::fromUtf8("Nie udało się wczytać silnika odtwarzania")));

    Zakoncz();
    EXPECT_EQ(Laduj(fixture("tone.mp3").c_str()), -1);
    Play();
    EventLoop::runFor(100ms);
    EXPECT_EQ(window.notices().size(), 1u); // after the end, nothing at all
    EXPECT_EQ(dialogs.boxes.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Loader, WithoutTheModule, ::testing::Values("no file", "no library"));

} // namespace
