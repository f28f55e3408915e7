// The player as the user left it: saved after changes and at the end, restored at the next start.
#include "app/Startup.h"
#include "app/StateKeeper.h"
#include "core/PlayerCore.h"
#include "core/formats/StateFile.h"
#include "tests/support/EventLoop.h"
#include "tests/support/PlayerWindows.h"

#include <QFile>
#include <QTest>

#include <algorithm>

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
    void keep() {
        keeper = std::make_unique<StateKeeper>(Startup::playerCore(), *Form1);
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

} // namespace
