// The program's start, its shared state and its end, with the recording engine.
#include "app/FontWarmUp.h"
#include "app/Startup.h"
#include "core/formats/SavedState.h"
#include "core/formats/StateFile.h"
#include "engine/fake/RecordingEngine.h"
#include "platform/ApplicationTitle.h"
#include "platform/Exception.h"
#include "platform/WindowHandles.h"
#include "src/Odtwarzacz.h"
#include "src/ScreenFit.h"
#include "src/Unit2.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QItemSelectionModel>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// Tells when the first widget paint of the application happens, and runs a function then.
class FirstPaintWatch : public QObject {
public:
    explicit FirstPaintWatch(std::function<void()> atFirstPaint)
        : atFirstPaint_(std::move(atFirstPaint)) {
        // Installed on the application object, the filter is offered the events of every object in
        // the application's thread before they arrive. The watch therefore needs no window to
        // exist yet, but it does need the application object.
        QCoreApplication::instance()->installEventFilter(this);
    }
    bool painted() const { return painted_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Paint events sent to objects that are not widgets are passed over, and once the flag is
        // set later paints are ignored.
        if (event->type() == QEvent::Paint && !painted_ && watched->isWidgetType()) {
            // Set before the call, so that a paint happening inside the function cannot run it a
            // second time.
            painted_ = true;
            atFirstPaint_();
        }
        // False lets the event go on to its receiver; true would swallow it and the widget would
        // not be painted.
        return false;
    }

private:
    std::function<void()> atFirstPaint_;
    bool painted_ = false;
};

struct ProgramLife : ::testing::Test {
    // The recording engine is reached through static functions, with no object of its own per
    // test, so it is reset before each one.
    void SetUp() override { RecordingEngine::reset(); }
    void TearDown() override {
        // The observers may capture locals of the test body by reference. Those are gone by now,
        // so the observer is taken away before the windows are destroyed, in case that calls the
        // engine.
        RecordingEngine::setObserver(nullptr);
        Startup::destroyWindows();
    }
};

TEST_F(ProgramLife, TheMainWindowComesFirstAndHandsItsHandleToTheEngine) {
    QObject* windowAtUchwyt = nullptr;
    // Starts at the value the test does not expect, as windowAtUchwyt does, so that a call that
    // never comes fails the test.
    bool playlistWindowExisted = true;
    RecordingEngine::setObserver([&](const RecordingEngine::Call& call) {
        if (call.function == "uchwyt") {
            windowAtUchwyt = WindowHandles::objectOf(RecordingEngine::noticeWindow());
            playlistWindowExisted = Form2 != nullptr;
        }
    });
    Startup::createWindows();

    ASSERT_NE(Form1, nullptr);
    ASSERT_NE(Form2, nullptr);
    EXPECT_EQ(windowAtUchwyt, Form1);
    EXPECT_FALSE(playlistWindowExisted);
    // Nothing may reach the engine before the handle does. The handle is recorded as a decimal
    // number, hence the conversion through uintptr_t.
    EXPECT_EQ(RecordingEngine::callTexts().front(),
              "uchwyt(" + std::to_string(reinterpret_cast<uintptr_t>(Form1->Handle())) + ")");
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_TRUE(Form2->ListView1->viewport()->acceptDrops());
    EXPECT_TRUE(Form1->Timer1->isActive());

    EXPECT_EQ(stan, 0);
    EXPECT_EQ(indeks, 0);
    EXPECT_EQ(suwak_reczny, 1);
    EXPECT_TRUE(Form1->lista.empty());
    EXPECT_EQ(Form1->czas_calkowity, 0);
}

// The program makes the playlist window once the main window has been painted.
bool playlistWindowMade() {
    // The wait ends with false if 30 seconds pass without the window. The callers run it from a
    // timer's function, inside the loop that Startup::run has started.
    return EventLoop::runUntil([] { return Form2 != nullptr; }, 30s);
}

TEST_F(ProgramLife, ThePlaylistWindowIsMadeAfterTheMainWindowIsPaintedAndShowsTheListAsItStands) {
    SavedState saved;
    saved.playlist = {"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"};
    // Counted from zero: the second of the three entries, which must come back as selected row 1.
    saved.current = 1;
    saved.playlistWindow = WindowGeometry{30, 40, 500, 420};
    saved.playlistShown = true;
    StateFile::save(saved);
    bool madeBeforeThePaint = true;
    FirstPaintWatch watch([&] { madeBeforeThePaint = Form2 != nullptr; });
    QString count;
    std::vector<int> selected;
    QRect place;
    bool shown = false;
    // Fires once run() has its event loop going. What is to be checked is copied into locals
    // there, because both windows are gone when run() returns.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(playlistWindowMade());
        count = Form2->Label2->text();
        for (const QModelIndex& row : Form2->ListView1->selectionModel()->selectedRows())
            selected.push_back(row.row());
        // In Qt x() and y() of a window give the corner of its frame, while width() and height()
        // leave the frame out. geometry() would give the inner corner, which differs from the
        // saved 30, 40 wherever there is a frame.
        place = QRect(Form2->x(), Form2->y(), Form2->width(), Form2->height());
        shown = Form2->isVisible();
        Form1->close();
    });
    EXPECT_EQ(Startup::run(), 0);
    std::filesystem::remove(StateFile::path());

    EXPECT_TRUE(watch.painted());
    EXPECT_FALSE(madeBeforeThePaint);
    EXPECT_EQ(count, QStringLiteral("3"));
    EXPECT_EQ(selected, std::vector<int>{1});
    EXPECT_TRUE(shown);
    EXPECT_EQ(place, QRect(30, 40, 500, 420));
}

TEST_F(ProgramLife, WithNoPlaceSavedThePlaylistWindowFirstShowsBesideTheMainWindow) {
    std::filesystem::remove(StateFile::path());
    QPoint place;
    QPoint expected;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(playlistWindowMade());
        Form1->Button6->click();
        ASSERT_TRUE(EventLoop::runUntil([] { return Form2->isVisible(); }, 30s));
        place = Form2->frameGeometry().topLeft();
        // The minimum size leaves the frame out, but the placing works on whole frames. If the
        // frame adds 2 by 30, a minimum of 200 by 100 becomes 202 by 130.
        const QSize frameExtra = Form2->frameGeometry().size() - Form2->size();
        // Worked out here, while both windows still have their frames and their screen, and
        // compared only after the run.
        expected = ScreenFit::beside(Form1->frameGeometry(), Form2->frameGeometry().size(),
                                     Form2->minimumSize() + frameExtra,
                                     Form1->screen()->availableGeometry())
                       .frame.topLeft();
        Form1->close();
    });
    EXPECT_EQ(Startup::run(), 0);
    EXPECT_EQ(place, expected);
}

TEST_F(ProgramLife, ClosingTheMainWindowEndsTheProgramWithoutTellingTheEngine) {
    QTimer::singleShot(0, [] {
        ASSERT_TRUE(playlistWindowMade());
        // With the playlist window visible, closing the main window must still end the loop; a
        // visible second window must not keep the program alive.
        Form2->show();
        Form1->close();
    });
    EXPECT_EQ(Startup::run(), 0);
    EXPECT_EQ(Form1, nullptr);
    EXPECT_EQ(Form2, nullptr);
    for (const auto& call : RecordingEngine::calls()) {
        EXPECT_NE(call.function, "Zamknij");
        EXPECT_NE(call.function, "Stop");
    }
}

TEST_F(ProgramLife, TheEngineEndsAfterTheLoopWhileBothWindowsStillExist) {
    bool windowsAtZakoncz = false;
    RecordingEngine::setObserver([&](const RecordingEngine::Call& call) {
        // Looked at during the call itself, since after run() both pointers are null whatever the
        // order was.
        if (call.function == "Zakoncz")
            windowsAtZakoncz = Form1 != nullptr && Form2 != nullptr;
    });
    QTimer::singleShot(0, [] {
        ASSERT_TRUE(playlistWindowMade());
        Form1->close();
    });
    EXPECT_EQ(Startup::run(), 0);
    const auto calls = RecordingEngine::callTexts();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Zakoncz()"), 1);
    EXPECT_EQ(calls.back(), "Zakoncz()");
    EXPECT_TRUE(windowsAtZakoncz);
}

TEST_F(ProgramLife, AnErrorEscapingStartUpIsShownAndTheProgramStillReturnsZero) {
    DialogRecorder dialogs;
    // The first call the start makes to the engine throws, so the error comes up from the middle
    // of the start.
    RecordingEngine::setObserver([](const RecordingEngine::Call&) { throw Exception("Brak"); });
    EXPECT_EQ(Startup::run(), 0);
    RecordingEngine::setObserver(
        [](const RecordingEngine::Call&) { throw std::runtime_error("not shown"); });
    EXPECT_EQ(Startup::run(), 0);

    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[0].kind, Dialogs::BoxKind::Error);
    EXPECT_EQ(dialogs.boxes[0].caption, ApplicationTitle::get());
    EXPECT_EQ(dialogs.boxes[0].text, "Brak.");
    EXPECT_EQ(dialogs.boxes[1].text, ""); // another kind of error: the framework's, with no text
}

// Whether or not the application got as far as asking for the fonts, ending never waits long.
TEST(FontWarmUp, EndsWhetherOrNotItWasToldTheApplicationIsMade) {
    { FontWarmUp neverTold; }
    FontWarmUp told;
    told.applicationMade();
    told.finish();
    // Finishing again must do no harm: the destructor still follows at the end of the test, after
    // both calls.
    told.finish();
    // The font database must still answer the test's own thread once the warm-up has ended.
    EXPECT_FALSE(QFontDatabase::families().isEmpty());
}

} // namespace
