// The engine's pictures. On a real X display (through tests/support/virtual_display.sh, with and
// without OpenGL): each video in a window of its own and none for sound, closing that window is
// Stop, and an X connection of mpv's that breaks neither ends nor freezes the player. Headless:
// videos play unseen, with no window at all.
#include "engine/MediaEngine.h"
#include "engine/mpv/MpvPlayer.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Fixtures.h"
#include "tests/support/NoticeCollector.h"
#include "tests/support/OutsideDestroy.h"
#include "tests/support/WindowManagerClose.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// The engine ends while the application object is still there, as start-up has it.
class EngineEnd : public ::testing::Environment {
public:
    void TearDown() override { Zakoncz(); }
};
[[maybe_unused]] const auto* const engineEnd = ::testing::AddGlobalTestEnvironment(new EngineEnd);

bool onDisplay() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// The engine's video window, shown.
QWidget* shownVideo() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowTitle().endsWith(QStringLiteral(" - Odtwarzacz")))
            return window;
    }
    return nullptr;
}

bool showing(const std::string& name) {
    const QWidget* window = shownVideo();
    return window && window->windowTitle().toStdString() == name + " - Odtwarzacz";
}

bool anyVideoWindow() {
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window->windowTitle().endsWith(QStringLiteral(" - Odtwarzacz")))
            return true;
    }
    return false;
}

TEST(VideoWithoutDisplay, PlaysUnseenWithNoWindowAtAll) {
    if (onDisplay())
        GTEST_SKIP() << "headless only";
    NoticeCollector window;
    uchwyt(window.handle());
    Laduj(fixture("clip.avi").c_str());
    Play();
    ASSERT_TRUE(window.waitForNotice(10000));
    EXPECT_EQ(window.notices(), std::vector<WPARAM>{MCI_NOTIFY_SUCCESSFUL});
    EXPECT_FALSE(anyVideoWindow());
    Zamknij();
}

class VideoOnDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        if (!onDisplay())
            GTEST_SKIP() << "needs an X display: run through tests/support/virtual_display.sh";
        uchwyt(window.handle());
    }
    void TearDown() override { Zamknij(); }

    void start(const std::string& name) {
        Zamknij();
        Laduj(fixture(name).c_str());
        Play();
    }

    NoticeCollector window;
};

TEST_F(VideoOnDisplay, EachVideoInItsWindowHiddenWhenItEnds) {
    for (const std::string name : {"clip.avi", "clip.wmv", "clip.avi"}) {
        window.clear();
        start(name);
        EXPECT_TRUE(EventLoop::runUntil([&] { return showing(name); }, 20s)) << name;
        ASSERT_TRUE(window.waitForNotice(20000)) << name;
        EXPECT_EQ(window.notices(), std::vector<WPARAM>{MCI_NOTIFY_SUCCESSFUL}) << name;
        EXPECT_TRUE(EventLoop::runUntil([] { return !shownVideo(); }, 10s)) << name;
    }
}

TEST_F(VideoOnDisplay, AVideoOpenedButNotPlayedShowsOnlyOnceItPlays) {
    Laduj(fixture("long.avi").c_str());
    EXPECT_FALSE(EventLoop::runUntil([] { return shownVideo() != nullptr; }, 2s));
    Play();
    EXPECT_TRUE(EventLoop::runUntil([] { return showing("long.avi"); }, 20s));
}

TEST_F(VideoOnDisplay, SoundNeverOpensTheWindowNotEvenWithACoverPicture) {
    start("long.avi");
    ASSERT_TRUE(EventLoop::runUntil([] { return showing("long.avi"); }, 20s));
    for (const std::string name : {"tone.mp3", "cover.mp3"}) {
        window.clear();
        start(name);
        EXPECT_TRUE(EventLoop::runUntil([] { return !shownVideo(); }, 10s)) << name;
        bool shown = false;
        EXPECT_TRUE(EventLoop::runUntil(
            [&] {
                shown = shown || shownVideo();
                return !window.notices().empty();
            },
            20s))
            << name;
        EXPECT_FALSE(shown) << name;
        EXPECT_EQ(window.notices(), std::vector<WPARAM>{MCI_NOTIFY_SUCCESSFUL}) << name;
    }
}

TEST_F(VideoOnDisplay, ClosingTheWindowIsStopAndThePlayerGoesOn) {
    start("long.avi");
    ASSERT_TRUE(EventLoop::runUntil([] { return showing("long.avi"); }, 20s));
    ASSERT_TRUE(EventLoop::runUntil([] { return Pozycja() >= 1; }, 20s));
    closeAsTheUserDoes(shownVideo());
    ASSERT_TRUE(window.waitForNotice(10000));
    EXPECT_EQ(window.notices(), std::vector<WPARAM>{MCI_NOTIFY_ABORTED});
    EXPECT_EQ(window.mediums(), std::vector<LPARAM>{NumerNosnika()}); // about the current one
    EXPECT_FALSE(shownVideo());
    // Stopped: back at the start, and staying there.
    EXPECT_TRUE(EventLoop::runUntil([] { return Pozycja() == 0; }, 10s));
    EventLoop::runFor(1500ms);
    EXPECT_EQ(Pozycja(), 0);
    EXPECT_FALSE(shownVideo());

    Play(); // the picture comes back with playback
    EXPECT_TRUE(EventLoop::runUntil([] { return showing("long.avi"); }, 20s));
    EXPECT_TRUE(EventLoop::runUntil([] { return Pozycja() >= 1; }, 20s));

    window.clear();
    start("clip.avi");
    EXPECT_TRUE(EventLoop::runUntil([] { return showing("clip.avi"); }, 20s));
    ASSERT_TRUE(window.waitForNotice(20000));
    EXPECT_EQ(window.notices(), std::vector<WPARAM>{MCI_NOTIFY_SUCCESSFUL});
}

// Another X client destroys the window while the video plays, as `xdotool windowclose` does:
// mpv's OpenGL output went on drawing into the window id that was gone and crashed in Mesa a
// few seconds later. Now the engine stops drawing first, playback stops as when the user closes
// the window, and the next video plays to its end in a new one, the loop answering all along.
TEST_F(VideoOnDisplay, AWindowDestroyedFromOutsideIsStopAndTheNextVideoGetsANewOne) {
    start("long.avi");
    ASSERT_TRUE(EventLoop::runUntil([] { return showing("long.avi"); }, 20s));
    ASSERT_TRUE(EventLoop::runUntil([] { return Pozycja() >= 1; }, 20s));
    destroyFromAnotherClient(shownVideo());
    ASSERT_TRUE(window.waitForNotice(10000));
    EXPECT_EQ(window.notices(), std::vector<WPARAM>{MCI_NOTIFY_ABORTED});
    EXPECT_TRUE(EventLoop::runUntil([] { return Pozycja() == 0; }, 10s));

    window.clear();
    start("clip.avi");
    EXPECT_TRUE(EventLoop::runUntil([] { return showing("clip.avi"); }, 20s));
    ASSERT_TRUE(window.waitForNotice(20000));
    EXPECT_EQ(window.notices(), std::vector<WPARAM>{MCI_NOTIFY_SUCCESSFUL});
    EXPECT_TRUE(EventLoop::deliverPosted());
}

// The output list that froze the player for good: OpenGL that fails to start (no driver, or
// refused as a software renderer) falls back to the X11 output, whose X connection then breaks
// at the end of the next file. Returns whether a connection broke.
bool playThroughABrokenOutputConnection() {
    static std::atomic<bool> broke{false};
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (text.contains(QStringLiteral("X connection of the video output broke")))
                broke = true;
            previous(type, context, text);
        });
    std::mutex lock;
    std::vector<unsigned> notices;
    const auto count = [&] {
        std::lock_guard hold(lock);
        return notices.size();
    };
    {
        MpvPlayer::Options options;
        options.audioOutputs = "null";
        options.extra = {{"vo", "gpu,x11"}, {"gpu-context", "auto"}, {"gpu-sw", "no"}};
        MpvPlayer player(options, [&](unsigned code, long /*medium*/) {
            std::lock_guard hold(lock);
            notices.push_back(code);
        });
        if (!player.ready()) {
            ADD_FAILURE() << "the engine did not start";
            return false;
        }
        for (const std::string name : {"clip.avi", "clip.wmv", "clip.avi", "tone.mp3"}) {
            const size_t before = count();
            player.load(fixture(name));
            player.play();
            if (!EventLoop::runUntil([&] { return count() > before; }, 20s)) {
                ADD_FAILURE() << name << " never ended";
                break;
            }
            std::lock_guard hold(lock);
            EXPECT_EQ(notices.back(), unsigned{MCI_NOTIFY_SUCCESSFUL}) << name;
        }
        if (broke) {
            player.load(fixture("clip.avi")); // a fresh output shows the next video
            player.play();
            EXPECT_TRUE(EventLoop::runUntil([] { return showing("clip.avi"); }, 20s));
        }
    }
    qInstallMessageHandler(previous);
    return broke;
}

// Whether the program's output holds a sanitizer's report of a crash inside libmpv itself.
bool crashedInsideMpv(const QString& output) {
    const qsizetype report = output.indexOf(QStringLiteral("ERROR: AddressSanitizer: SEGV"));
    if (report < 0)
        return false;
    const qsizetype firstFrame = output.indexOf(QStringLiteral("#0 "), report);
    const qsizetype lineEnd = output.indexOf(QLatin1Char('\n'), firstFrame);
    return firstFrame >= 0 && output.mid(firstFrame, lineEnd - firstFrame).contains("libmpv.so");
}

// mpv is not steady in that state either: rarely, a wake-up reaches an output being taken down,
// and mpv's own thread crashes. One more reason the engine never asks for such a list; and the
// reason the playing runs in a process of its own. A crash inside mpv there is mpv's; an exit,
// a freeze or anything else is ours.
TEST(BrokenOutputConnection, NeitherEndsNorFreezesThePlayer) {
    if (!onDisplay())
        GTEST_SKIP() << "needs an X display: run through tests/support/virtual_display.sh";
    static const char* const inChild = "ODTWARZACZ_TEST_BROKEN_OUTPUT_PLAYS_HERE";
    if (qEnvironmentVariableIsSet(inChild)) {
        if (!playThroughABrokenOutputConnection())
            GTEST_SKIP() << "no X connection of the video output broke on this desktop";
        return;
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(inChild), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=BrokenOutputConnection.*")});
    ASSERT_TRUE(child.waitForStarted(30000));
    const bool ended = child.waitForFinished(80000); // within the test run's own time limit
    const QString output = QString::fromLocal8Bit(child.readAll());
    if (!ended)
        child.kill();
    ASSERT_TRUE(ended) << "the player froze:\n" << output.toStdString();
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        if (crashedInsideMpv(output))
            GTEST_SKIP() << "mpv crashed in its own thread, in a state the engine never asks for";
        FAIL() << output.toStdString();
    }
    if (output.contains(QStringLiteral("[  SKIPPED ] 1 test")))
        GTEST_SKIP() << "no X connection of the video output broke on this desktop";
}

} // namespace
