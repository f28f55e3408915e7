/*
 * Sets up the player's windows around a recording engine for each test and drives them through
 * clicks and drops. Actions that load files pump the event loop until no length is being read and
 * the queue is quiet, so a test's checks see a settled state.
 */
#include "PlayerWindows.h"

#include "EventLoop.h"
#include "FileDrop.h"
#include "app/Startup.h"
#include "core/PlayerCore.h"

#include <QTest>

void PlayerWindows::SetUp() {
    RecordingEngine::reset();
    stan = 0;
    indeks = 0;
    suwak_reczny = 1;
    Startup::createWindows();
    Form1->Timer1->stop(); // tests tick the timer themselves
    // Whatever creating the windows made the engine record is dropped, so the log starts with the
    // test's own actions.
    RecordingEngine::clearCalls();
}

void PlayerWindows::TearDown() {
    // Delivered while the windows still exist, since the queued calls may be meant for them.
    deliverPosted();
    RecordingEngine::setObserver(nullptr);
    Startup::destroyWindows();
    dialogs.boxes.clear();
    dialogs.fileDialogs.clear();
    dialogs.answers.clear();
}

void PlayerWindows::open(const std::string& path, int length) {
    RecordingEngine::setLength(path, length);
    // The length and the answer must both be in place before the click, which asks for the file at
    // once.
    dialogs.answers.push_back(path);
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    waitForLengths();
}

void PlayerWindows::drop(const std::vector<std::string>& paths) {
    FileDrop::files(Form2->ListView1->viewport(), paths);
    deliverPosted();
    waitForLengths();
}

void PlayerWindows::waitForLengths() {
    EXPECT_TRUE(EventLoop::runUntil([] { return Startup::playerCore().playlist.reading() == 0; },
                                    std::chrono::seconds(30)))
        << "lengths still being read";
    // The last length read may leave messages queued behind it.
    deliverPosted();
}

void PlayerWindows::doubleClickRow(int row) {
    Form2->show();
    QAbstractItemView* list = Form2->ListView1;
    const QRect place = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, place.center());
    deliverPosted();
}

void PlayerWindows::deliverPosted() {
    EXPECT_TRUE(EventLoop::deliverPosted()) << "messages still coming after 30 s";
}

std::vector<std::string> PlayerWindows::rows(int column) const {
    std::vector<std::string> texts;
    const QAbstractItemModel* model = Form2->ListView1->model();
    for (int i = 0; i < model->rowCount(); ++i)
        texts.push_back(model->index(i, column).data().toString().toStdString());
    return texts;
}
