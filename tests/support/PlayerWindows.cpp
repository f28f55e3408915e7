#include "PlayerWindows.h"

#include "Startup.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <QUrl>

void PlayerWindows::SetUp() {
    RecordingEngine::reset();
    stan = 0;
    indeks = 0;
    suwak_reczny = 1;
    Startup::createWindows();
    Form1->Timer1->stop(); // tests tick the timer themselves
    RecordingEngine::clearCalls();
}

void PlayerWindows::TearDown() {
    deliverPosted();
    Startup::destroyWindows();
}

void PlayerWindows::open(const std::string& path, int length) {
    RecordingEngine::setLength(path, length);
    dialogs.answers.push_back(path);
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
}

void PlayerWindows::drop(const std::vector<std::string>& paths) {
    QList<QUrl> urls;
    for (const std::string& path : paths)
        urls.push_back(QUrl::fromLocalFile(QFile::decodeName(path.c_str())));
    QMimeData mime;
    mime.setUrls(urls);
    QWidget* target = Form2->ListView1->viewport();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &dropped);
    deliverPosted();
}

void PlayerWindows::doubleClickRow(int row) {
    Form2->show();
    QTreeWidget* list = Form2->ListView1;
    const QRect place = list->visualItemRect(list->topLevelItem(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, place.center());
    deliverPosted();
}

void PlayerWindows::deliverPosted() { EventLoop::runFor(std::chrono::milliseconds(20)); }

std::vector<std::string> PlayerWindows::rows(int column) const {
    std::vector<std::string> texts;
    for (int i = 0; i < Form2->ListView1->topLevelItemCount(); ++i)
        texts.push_back(Form2->ListView1->topLevelItem(i)->text(column).toStdString());
    return texts;
}
