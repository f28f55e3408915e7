// The playlist going on by itself with the real engine, on real files.
#include "app/Startup.h"
#include "engine/MediaEngine.h"
#include "src/Odtwarzacz.h"
#include "src/Unit2.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/EventLoop.h"
#include "tests/support/FileDrop.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// Ends the engine after the last test, as start-up does after the loop.
class EngineLife : public ::testing::Environment {
    void TearDown() override { Zakoncz(); }
};
const auto* const engineLife = ::testing::AddGlobalTestEnvironment(new EngineLife);

class PlaylistOnTheRealEngine : public ::testing::Test {
protected:
    void SetUp() override { Startup::createWindows(); }
    void TearDown() override { Startup::destroyWindows(); }

    // Drops the files, starts the first by double-click and waits until the list has run to
    // its end; gives the current entries seen on the way and the time it took.
    std::pair<std::vector<int>, std::chrono::steady_clock::duration>
    playThrough(const std::vector<std::string>& files) {
        FileDrop::files(Form2->ListView1->viewport(), files);
        EXPECT_TRUE(EventLoop::deliverPosted());
        Form2->show();
        const auto started = std::chrono::steady_clock::now();
        Form2->ListView1DblClick(0);
        EventLoop::runUntil([] { return stan == 3; }, 20s);
        std::vector<int> seen{indeks};
        EventLoop::runUntil(
            [&] {
                if (indeks != seen.back())
                    seen.push_back(indeks);
                return stan == 1;
            },
            60s);
        return {seen, std::chrono::steady_clock::now() - started};
    }

    DialogRecorder dialogs;
};

TEST_F(PlaylistOnTheRealEngine, PlaysFromTheFirstEntryToTheEndByItself) {
    const auto [seen, took] =
        playThrough({fixture("tone.wav"), fixture("tone.mp3"), fixture("tone.wma")});
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_GT(took, 5500ms); // three files of two seconds each, played
    EXPECT_EQ(stan, 1);
    EXPECT_EQ(Form1->Button2->text(), "Odtwarzaj");
    EXPECT_EQ(Form1->TrackBar1->maximum(), 2); // the first entry, loaded and ready
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(PlaylistOnTheRealEngine, AMissingFileInTheMiddleIsPassedOver) {
    const auto [seen, took] =
        playThrough({fixture("tone.wav"), fixture("brak.mp3"), fixture("tone.wma")});
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_GT(took, 3500ms); // two files of two seconds each, played
    EXPECT_EQ(stan, 1);
    EXPECT_TRUE(dialogs.boxes.empty());
}

} // namespace
