// The playlist going on by itself with the real engine, on real files.
#include "app/CommandLine.h"
#include "app/Startup.h"
#include "engine/MediaEngine.h"
#include "src/Odtwarzacz.h"
#include "src/Unit2.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/EventLoop.h"
#include "tests/support/FileDrop.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>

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

// Each kind of file the player takes, in any letter case, comes in by a drop and from the
// command line, and shows the length the real engine reads, also where the header has none.
class EveryKindOnTheRealEngine : public PlaylistOnTheRealEngine {
protected:
    static std::vector<std::string> files() {
        std::vector<std::string> paths;
        for (const char* name : {"tone.flac", "tone.ogg", "tone.opus", "tone.m4a", "tone.aac",
                                 "tone.mka", "tone.aiff", "tone.wv", "clip.mp4", "clip.mkv",
                                 "clip.webm", "streamed.flac", "streamed.aac", "streamed.webm"})
            paths.push_back(fixture(name));
        return paths;
    }
    static std::vector<std::string> expectedLengths() {
        std::vector<std::string> lengths(11, "0:00:02");
        lengths.insert(lengths.end(), 3, "0:00:12");
        return lengths;
    }
    static std::vector<std::string> column(int which) {
        std::vector<std::string> texts;
        const QAbstractItemModel* model = Form2->ListView1->model();
        for (int i = 0; i < model->rowCount(); ++i)
            texts.push_back(model->index(i, which).data().toString().toStdString());
        return texts;
    }
    // Waits until every row has its length and the total is in.
    static bool lengthsIn() {
        return EventLoop::runUntil([] { return Form2->Label4->text() == "0:00:58"; }, 30s);
    }
};

TEST_F(EveryKindOnTheRealEngine, DroppedEachIsTakenWithItsExactLength) {
    FileDrop::files(Form2->ListView1->viewport(), files());
    ASSERT_TRUE(EventLoop::deliverPosted());
    EXPECT_TRUE(lengthsIn()) << Form2->Label4->text().toStdString();
    EXPECT_EQ(column(1), expectedLengths());
    EXPECT_EQ(Form2->Label2->text(), "14");
}

TEST_F(EveryKindOnTheRealEngine, FromTheCommandLineEachIsTakenWithItsExactLength) {
    std::vector<std::string> arguments{"--dodaj"};
    const std::vector<std::string> paths = files();
    arguments.insert(arguments.end(), paths.begin(), paths.end());
    const CommandLine::Result result = CommandLine::parse(arguments, "/");
    EXPECT_EQ(result.errors, "");
    ASSERT_EQ(result.request.paths, paths);
    Startup::openFiles(result.request);
    EXPECT_TRUE(lengthsIn()) << Form2->Label4->text().toStdString();
    EXPECT_EQ(column(1), expectedLengths());
    EXPECT_TRUE(dialogs.boxes.empty());
}

} // namespace
