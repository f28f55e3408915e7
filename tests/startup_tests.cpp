// The program's start, its shared state and its end, with the recording engine.
#include "Odtwarzacz.h"
#include "Startup.h"
#include "Unit2.h"
#include "engine/fake/RecordingEngine.h"
#include "platform/ApplicationTitle.h"
#include "platform/Exception.h"
#include "platform/WindowHandles.h"
#include "support/DialogRecorder.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace {

struct ProgramLife : ::testing::Test {
    void SetUp() override { RecordingEngine::reset(); }
    // The observer goes first: it may hold references to locals of a test body that has already
    // ended, and an engine call made while the windows are destroyed would use them.
    void TearDown() override {
        RecordingEngine::setObserver(nullptr);
        Startup::destroyWindows();
    }
};

TEST_F(ProgramLife, TheMainWindowComesFirstAndHandsItsHandleToTheEngine) {
    QObject* windowAtUchwyt = nullptr;
    bool playlistWindowExisted = true;
    // Looks at the windows during the call itself, since once createWindows has returned both
    // exist and their order can no longer be seen.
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
    // The first call of all carries the main window's handle, written as a decimal number.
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

TEST_F(ProgramLife, ClosingTheMainWindowEndsTheProgramWithoutTellingTheEngine) {
    // The windows do not exist yet; run creates them, and the timer fires once its loop is going.
    // The playlist window is opened first to show that it does not keep the program alive.
    QTimer::singleShot(50, [] {
        Form2->show();
        Form1->close();
    });
    EXPECT_EQ(Startup::run(), 0);
    EXPECT_EQ(Form1, nullptr);
    EXPECT_EQ(Form2, nullptr);
    // Neither call may appear anywhere in the record, not just at its end.
    for (const auto& call : RecordingEngine::calls()) {
        EXPECT_NE(call.function, "Zamknij");
        EXPECT_NE(call.function, "Stop");
    }
}

TEST_F(ProgramLife, TheEngineEndsAfterTheLoopWhileBothWindowsStillExist) {
    bool windowsAtZakoncz = false;
    // Noted at the moment of the call, because after run both pointers are null again.
    RecordingEngine::setObserver([&](const RecordingEngine::Call& call) {
        if (call.function == "Zakoncz")
            windowsAtZakoncz = Form1 != nullptr && Form2 != nullptr;
    });
    QTimer::singleShot(50, [] { Form1->close(); });
    EXPECT_EQ(Startup::run(), 0);
    const auto calls = RecordingEngine::callTexts();
    // Exactly one such call, and the next check makes it the last of all, so nothing reaches the
    // engine after its end.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Zakoncz()"), 1);
    EXPECT_EQ(calls.back(), "Zakoncz()");
    EXPECT_TRUE(windowsAtZakoncz);
}

TEST_F(ProgramLife, AnErrorEscapingStartUpIsShownAndTheProgramStillReturnsZero) {
    DialogRecorder dialogs;
    // Throws at the first call to the engine, which comes while the main window is being made, so
    // the start fails before the loop.
    RecordingEngine::setObserver([](const RecordingEngine::Call&) { throw Exception("Brak"); });
    EXPECT_EQ(Startup::run(), 0);
    RecordingEngine::setObserver(
        [](const RecordingEngine::Call&) { throw std::runtime_error("not shown"); });
    // The second run in the same process also shows that a failed start leaves nothing behind that
    // would stop another.
    EXPECT_EQ(Startup::run(), 0);

    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[0].kind, Dialogs::BoxKind::Error);
    EXPECT_EQ(dialogs.boxes[0].caption, ApplicationTitle::get());
    EXPECT_EQ(dialogs.boxes[0].text, "Brak.");
    EXPECT_EQ(dialogs.boxes[1].text, ""); // another kind of error: the framework's, with no text
}

} // namespace
