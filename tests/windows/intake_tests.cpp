// A big intake through the windows, on the recording engine, with the lengths held at a gate so
// that the program can be used in the middle of one: rows and count at once, lengths filling in
// batches with their progress shown, the total exact at the end, and playing, another drop,
// saving and quitting meanwhile.
#include "core/PlayerCore.h"
#include "core/formats/PlaylistFormat.h"
#include "engine/fake/RecordingEngine.h"
#include "src/Odtwarzacz.h"
#include "src/Unit2.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/EventLoop.h"
#include "tests/support/FileDrop.h"
#include "tests/support/ReadGate.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <fstream>
#include <sstream>

using namespace std::chrono_literals;

namespace {

using Strings = std::vector<std::string>;

const QString notYet = QString::fromUtf8("…");

Strings numbered(const std::string& stem, int count, int seconds) {
    Strings paths;
    for (int i = 0; i < count; ++i) {
        paths.push_back("/muzyka/" + stem + "-" + std::to_string(i) + ".mp3");
        RecordingEngine::setLength(paths.back(), seconds);
    }
    return paths;
}

// Both windows in start-up's order, on a core whose length reads the test holds at a gate.
class IntakeWindows : public ::testing::Test {
protected:
    void SetUp() override {
        RecordingEngine::reset();
        stan = 0;
        indeks = 0;
        suwak_reczny = 1;
        core_ = new PlayerCore(gate.read());
        Form1 = new TForm1(*core_);
        Form2 = new TForm2(*core_);
        Form1->setPlaylistWindow(Form2);
        Form1->Timer1->stop();
        Form2->show();
        RecordingEngine::clearCalls();
    }

    void TearDown() override {
        gate.open();
        quit();
    }

    static QAbstractItemModel* rows() { return Form2->ListView1->model(); }

    // What start-up does once the loop has ended.
    void quit() {
        if (!core_)
            return;
        Zakoncz();
        delete Form2;
        Form2 = nullptr;
        delete Form1;
        Form1 = nullptr;
        delete core_;
        core_ = nullptr;
    }

    // Drops media files on the list and waits for their rows.
    static void drop(const Strings& paths) {
        const int before = rows()->rowCount();
        FileDrop::files(Form2->ListView1->viewport(), paths);
        ASSERT_TRUE(
            waitFor([&] { return rows()->rowCount() == before + static_cast<int>(paths.size()); }));
    }

    static bool waitFor(const std::function<bool()>& condition) {
        return EventLoop::runUntil(condition, 30s);
    }

    bool allIn() const { return core_->playlist.reading() == 0; }

    static int rowsWithALength() {
        int shown = 0;
        for (int i = 0; i < rows()->rowCount(); ++i)
            shown += rows()->index(i, 1).data().toString() != notYet;
        return shown;
    }

    static QString progressText() { return Form2->ProgressBar1->text(); }

    ReadGate gate;
    PlayerCore* core_ = nullptr;
    DialogRecorder dialogs;
};

TEST_F(IntakeWindows, RowsAndCountAtOnceThenLengthsFillInWithTheirProgressUpToTheExactTotal) {
    const Strings paths = numbered("utwor", 300, 10);
    QSignalSpy repaints(rows(), &QAbstractItemModel::dataChanged);
    drop(paths);
    EXPECT_EQ(Form2->Label2->text(), "300");
    EXPECT_EQ(rowsWithALength(), 0);
    EXPECT_EQ(Form2->Label4->text(), "0:0:0");
    ASSERT_TRUE(waitFor([] { return Form2->ProgressBar1->isVisible(); }));
    EXPECT_EQ(progressText(), QString::fromUtf8("Odczytywanie długości: 0 z 300"));

    gate.letThrough(100);
    ASSERT_TRUE(waitFor([] { return rowsWithALength() == 100; }));
    EXPECT_EQ(Form2->Label4->text(), "0:16:40");
    EXPECT_EQ(progressText(), QString::fromUtf8("Odczytywanie długości: 100 z 300"));

    gate.open();
    ASSERT_TRUE(waitFor([this] { return allIn(); }));
    ASSERT_TRUE(EventLoop::deliverPosted());
    EXPECT_EQ(rowsWithALength(), 300);
    EXPECT_EQ(rows()->index(299, 1).data().toString(), "0:00:10");
    EXPECT_EQ(Form2->Label4->text(), "0:50:00");
    EXPECT_FALSE(Form2->ProgressBar1->isVisible());
    // The rows are repainted a few times a second, not once for every file.
    EXPECT_LT(repaints.count(), 30);
}

TEST_F(IntakeWindows, AFileListedManyTimesIsReadOnceAndOneThatCannotBeReadSaysSo) {
    RecordingEngine::setLength("/m/a.mp3", 30);
    RecordingEngine::setLength("/m/zly.mp3", -1);
    RecordingEngine::setLength("/m/brak.mp3", -2);
    Strings first(20, "/m/a.mp3");
    first.push_back("/m/zly.mp3");
    first.push_back("/m/brak.mp3");
    drop(first);
    drop(Strings(20, "/m/a.mp3"));
    gate.open();
    ASSERT_TRUE(waitFor([this] { return allIn(); }));
    ASSERT_TRUE(EventLoop::deliverPosted());

    EXPECT_EQ(gate.readsOf("/m/a.mp3"), 1);
    EXPECT_EQ(rows()->index(20, 1).data().toString(), "nieczytelny");
    EXPECT_EQ(rows()->index(21, 1).data().toString(), "brak pliku");
    EXPECT_EQ(rows()->index(41, 1).data().toString(), "0:00:30");
    EXPECT_EQ(Form2->Label2->text(), "42");
    EXPECT_EQ(Form2->Label4->text(), "0:20:00");
}

TEST_F(IntakeWindows, PlayNextDoubleClickAndAnotherDropWorkWhileLengthsAreRead) {
    const Strings paths = numbered("utwor", 200, 10);
    drop(paths);

    QTest::mouseClick(Form1->Button2, Qt::LeftButton); // Odtwarzaj
    EXPECT_EQ(stan, 3);
    QTest::mouseClick(Form1->Button4, Qt::LeftButton); // next
    const QRect row5 = Form2->ListView1->visualRect(rows()->index(5, 0));
    QTest::mouseClick(Form2->ListView1->viewport(), Qt::LeftButton, {}, row5.center());
    QTest::mouseDClick(Form2->ListView1->viewport(), Qt::LeftButton, {}, row5.center());
    ASSERT_TRUE(EventLoop::deliverPosted());
    const Strings loaded = [] {
        Strings texts;
        for (const std::string& call : RecordingEngine::callTexts()) {
            if (call.rfind("Laduj(", 0) == 0)
                texts.push_back(call);
        }
        return texts;
    }();
    EXPECT_EQ(loaded, (Strings{"Laduj(" + paths[0] + ")", "Laduj(" + paths[1] + ")",
                               "Laduj(" + paths[5] + ")"}));
    EXPECT_EQ(stan, 3);
    EXPECT_EQ(gate.reads(), 0); // all of it while no length had come in

    drop(numbered("nowy", 100, 10));
    EXPECT_EQ(Form2->Label2->text(), "300");
    ASSERT_TRUE(waitFor(
        [] { return progressText() == QString::fromUtf8("Odczytywanie długości: 0 z 300"); }));
    gate.open();
    ASSERT_TRUE(waitFor([this] { return allIn(); }));
    ASSERT_TRUE(EventLoop::deliverPosted());
    EXPECT_EQ(Form2->Label4->text(), "0:50:00");
}

TEST_F(IntakeWindows, SavingWhileLengthsAreReadSavesEveryEntry) {
    Strings paths = numbered("utwor", 150, 10);
    paths.insert(paths.end(), paths.begin(), paths.begin() + 10);
    drop(paths);
    const QTemporaryDir folder;
    const std::string saved = folder.filePath("lista.pls").toStdString();
    dialogs.answers.push_back(saved);
    QTest::mouseClick(Form2->Button1, Qt::LeftButton); // Zapisz Playliste
    EXPECT_EQ(gate.reads(), 0);

    std::ifstream in(saved, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(PlaylistFormat::parse(bytes.str()), paths);
}

TEST_F(IntakeWindows, QuittingInTheMiddleEndsWithoutReadingTheRest) {
    // Each read takes long enough that the quit, however slow a busy machine makes it, tells the
    // workers to stop before any of them starts another: at most the reads under way then finish.
    constexpr int mostWorkers = 8;
    gate.slowDown(1s);
    gate.open();
    drop(numbered("utwor", 2000, 10));
    ASSERT_TRUE(waitFor([] { return rowsWithALength() > 0; }));
    const int readBefore = gate.reads();
    quit();
    EXPECT_LE(gate.reads(), readBefore + mostWorkers);
    EXPECT_LT(gate.reads(), 2000);
}

TEST_F(IntakeWindows, RowsDroppedOnALongListAreInsertedAtItsEndNotShownAnew) {
    drop(numbered("stary", 20000, 10));
    QSignalSpy inserted(rows(), &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(rows(), &QAbstractItemModel::modelReset);
    drop(numbered("nowy", 10, 10));
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 20000);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 20009);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(Form2->Label2->text(), "20010");
}

} // namespace
