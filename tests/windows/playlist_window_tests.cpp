// The playlist window: drops, double-click playback, the count and total, its layout.
#include "app/Startup.h"
#include "core/PlayerCore.h"
#include "platform/WindowHandles.h"
#include "src/PlaylistRows.h"
#include "src/ScreenFit.h"
#include "tests/support/EventLoop.h"
#include "tests/support/FileDrop.h"
#include "tests/support/PlayerWindows.h"
#include "text/MediaKinds.h"
#include "text/PathText.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <cmath>

using Strings = std::vector<std::string>;
using namespace std::chrono_literals;

namespace {

using PlaylistWindow = PlayerWindows;

// This comes to 325 characters (11 + 150 + 1 + 150 + 13), while the file name at its end stays
// short, so a path cut off anywhere would show up in the stored entry.
const std::string longPath =
    "/home/ania/" + std::string(150, 'k') + "/" + std::string(150, 'p') + "/piosenka.mp3";

// Nine paths go in and six come out in the order dropped. None of the /m paths is created here, so
// the choice rests on the name: "/m/x.mp3/plik" fails because its dot belongs to a folder.
TEST_F(PlaylistWindow, ADropAddsTheMediaFilesInAnyLetterCaseAndNothingElse) {
    RecordingEngine::setLength("/m/a.mp3", 61);
    RecordingEngine::setLength("/m/C.WAV", 3600);
    RecordingEngine::setLength(longPath, 5);
    drop({"/m/a.mp3", "/m/b.txt", "/m/C.WAV", "/m/x.mp3/plik", "/m/bez-rozszerzenia", longPath,
          "/m/Film.Avi", "/m/Klip.wMv", "/m/utwor.WMA"});
    EXPECT_EQ(rows(0),
              (Strings{"a.mp3", "C.WAV", "piosenka.mp3", "Film.Avi", "Klip.wMv", "utwor.WMA"}));
    // The last three files were given no length, so they show zero and add nothing to the total:
    // 61 + 3600 + 5 = 3666 seconds, which is 1:01:06.
    EXPECT_EQ(rows(1), (Strings{"0:01:01", "1:00:00", "0:00:05", "0:00:00", "0:00:00", "0:00:00"}));
    EXPECT_EQ(Form1->lista.at(2), longPath); // whole, however long
    EXPECT_EQ(Form1->lista.size(), 6);
    EXPECT_EQ(Form2->Label2->text(), "6");
    EXPECT_EQ(Form2->Label4->text(), "1:01:06");
    EXPECT_EQ(Form1->czas_calkowity, 3666);
}

TEST_F(PlaylistWindow, ADropTakesFilesButNotFoldersOrPipesNamedLikeThem) {
    QTemporaryDir folder;
    const std::string base = folder.path().toStdString();
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder.mp3"));
    // Opening a pipe for reading waits until something writes to it, so a pipe taken for a song
    // could hang whoever tries to play or measure it.
    ASSERT_EQ(::mkfifo((base + "/potok.wav").c_str(), 0600), 0);
    // The file is left empty: being a regular file with the right extension is enough to be taken,
    // whatever it holds.
    QFile song(folder.filePath("piosenka.mp3"));
    ASSERT_TRUE(song.open(QIODevice::WriteOnly));
    song.close();
    drop({base + "/folder.mp3", base + "/potok.wav", base + "/piosenka.mp3"});
    EXPECT_EQ(rows(0), Strings{"piosenka.mp3"});
}

// A folder brings the media files of its tree, a playlist file its entries, as "Otwórz
// Playliste" would; what is neither is told in one notice, not left out without a word.
TEST_F(PlaylistWindow, ADroppedFolderAndPlaylistBringTheirFilesAndTheRestIsTold) {
    QTemporaryDir folder;
    const QDir base(folder.path());
    ASSERT_TRUE(base.mkpath("album/cd2"));
    for (const char* name :
         {"album/cd2/b.opus", "album/a.FLAC", "album/okladka.jpg", "notes.txt"}) {
        QFile file(base.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QFile list(base.filePath("lista.m3u8"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // The local entry gets its row name from the #EXTINF title, "Z listy", and not from
    // z-listy.mp3. The web address adds no row.
    list.write("#EXTM3U\n#EXTINF:5,Z listy\n/m/z-listy.mp3\nhttp://example.com/a.mp3\n");
    list.close();
    const auto at = [&](const char* name) { return base.filePath(name).toStdString(); };
    // The four items take four ways: a folder, a file of another kind, a playlist, and "brak",
    // which was never created and so cannot be read.
    drop({at("album"), at("notes.txt"), at("lista.m3u8"), at("brak")});
    // Reading folders and playlists takes a while, so the count is polled: two files from the
    // album tree and one from the playlist make 3.
    ASSERT_TRUE(EventLoop::runUntil([] { return Form2->Label2->text() == "3"; }, 30s));
    EXPECT_EQ(rows(0), (Strings{"a.FLAC", "b.opus", "Z listy"}));
    ASSERT_TRUE(EventLoop::runUntil([&] { return dialogs.boxes.size() == 2; }, 30s));
    EXPECT_TRUE(dialogs.boxes[0].text.startsWith(QString::fromUtf8("Z playlisty „")));
    // The notice counts notes.txt and "brak", one each. The cover picture inside the album is
    // passed over without being counted, since only the folder itself was dropped.
    EXPECT_EQ(dialogs.boxes[1].text.toStdString(),
              "Z upuszczonych plików pominięto 1 plik, który nie jest plikiem dźwiękowym, filmem "
              "ani playlistą; 1 plik lub folder, którego nie da się odczytać.");
}

// The player window takes drops too, and "Plik › Dodaj pliki…" and "Dodaj folder…" add what
// is chosen; each as the same files dropped on the list.
TEST_F(PlaylistWindow, TheMainWindowAndThePlikMenuAddAsADropOnTheListDoes) {
    QTemporaryDir folder;
    const QDir base(folder.path());
    ASSERT_TRUE(base.mkpath("album/cd2"));
    for (const char* name : {"album/cd2/b.opus", "album/a.FLAC", "album/okladka.jpg"}) {
        QFile file(base.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const auto at = [&](const char* name) { return base.filePath(name).toStdString(); };

    // The text file in this drop is left out just as it is when dropped on the list.
    FileDrop::files(Form1->centralWidget(), {"/m/a.mp3", "/m/b.txt"});
    deliverPosted();
    EXPECT_EQ(rows(0), Strings{"a.mp3"});

    // Answers are queued before the menu item is triggered, because the dialog takes its answer
    // while the trigger runs. Choosing several files and choosing one folder draw on separate
    // queues.
    dialogs.severalAnswers.push_back({"/m/c.mp3", "/m/d.wav"});
    Form1->addFilesItem->trigger();
    deliverPosted();
    EXPECT_EQ(rows(0), (Strings{"a.mp3", "c.mp3", "d.wav"}));
    ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
    EXPECT_EQ(dialogs.fileDialogs[0].kind, Dialogs::FileDialogKind::OpenSeveral);

    dialogs.answers.push_back(at("album"));
    Form1->addFolderItem->trigger();
    // Chosen files are in the list once posted events are delivered, but a folder has to be walked
    // first, so its two files are waited for: 3 + 2 = 5.
    ASSERT_TRUE(EventLoop::runUntil([] { return Form2->Label2->text() == "5"; }, 30s));
    EXPECT_EQ(rows(0), (Strings{"a.mp3", "c.mp3", "d.wav", "a.FLAC", "b.opus"}));
    ASSERT_EQ(dialogs.fileDialogs.size(), 2u);
    EXPECT_EQ(dialogs.fileDialogs[1].kind, Dialogs::FileDialogKind::OpenFolder);

    // Cancelled, nothing is added.
    Form1->addFilesItem->trigger();
    // Each queue held a single answer, already used above, so both dialogs now come back with
    // nothing chosen.
    Form1->addFolderItem->trigger();
    deliverPosted();
    EXPECT_EQ(Form1->lista.size(), 5);
}

TEST_F(PlaylistWindow, WebAddressesInADropOfFilesAreToldAsLeftOut) {
    FileDrop::uriList(Form2->ListView1->viewport(),
                      "file:///m/a.mp3\r\nhttp://example.com/b.mp3\r\nsmb://serwer/c.mp3\r\n");
    deliverPosted();
    EXPECT_EQ(rows(0), Strings{"a.mp3"}); // at once, as every drop of media files
    ASSERT_TRUE(EventLoop::runUntil([&] { return !dialogs.boxes.empty(); }, 30s));
    EXPECT_EQ(dialogs.boxes[0].text.toStdString(),
              "Z upuszczonych plików pominięto 2 adresy, które nie są plikami na tym komputerze "
              "(np. adresy internetowe).");
}

TEST_F(PlaylistWindow, ADropChangesNeitherThePlayStateNorWhatPlays) {
    drop({"/m/a.mp3"});
    EXPECT_EQ(stan, 0);
    EXPECT_EQ(caption(), "Odtwarzaj");
    // This entry follows a.mp3 and becomes the current one, so the index expected below is 1.
    open("/m/b.mp3", 10);
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    // The first click starts playback and the second pauses it: state 2, with the button offering
    // "Odtwarzaj" again.
    QTest::mouseClick(Form1->Button2, Qt::LeftButton); // paused
    // Opening, playing and pausing have already been recorded; without clearing them the check for
    // no calls could not tell what the drops did.
    RecordingEngine::clearCalls();
    drop({"/m/c.mp3", "/m/d.txt"});
    drop({"/m/e.txt"});
    EXPECT_EQ(stan, 2);
    EXPECT_EQ(caption(), "Odtwarzaj");
    EXPECT_EQ(indeks, 1);
    EXPECT_TRUE(calls().empty()); // lengths of rows are read apart from what plays
}

TEST_F(PlaylistWindow, ADoubleClickPlaysTheEntryAndMakesItCurrent) {
    RecordingEngine::setLength("/m/b.mp3", 240);
    drop({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"});
    Form2->show();
    RecordingEngine::clearCalls();
    doubleClickRow(1);
    // The order matters: what was open is closed before the new file is loaded, and playing comes
    // last.
    EXPECT_EQ(calls(), (Strings{"Zamknij()", "Laduj(/m/b.mp3)", "Play()"}));
    EXPECT_EQ(indeks, 1);
    EXPECT_EQ(stan, 3);
    EXPECT_EQ(caption(), "Pauza");
    // The seek bar counts in whole seconds, so its maximum is the 240 set for this file.
    EXPECT_EQ(Form1->TrackBar1->maximum(), 240);
    EXPECT_EQ(Form1->TrackBar1->value(), 0);
    EXPECT_EQ(Form1->TrackBar1->tickInterval(), 2);
}

// The danger is in the seek bar's range. Qt pulls a slider's value inside a new, smaller maximum,
// so a bar standing at 300 would jump to 20 when the 20-second file loads, and if that jump passed
// for the user's own move, the new song would be sought to its end.
TEST_F(PlaylistWindow, ADoubleClickedShorterFileIsNotSeekedToItsEnd) {
    RecordingEngine::setLength("/m/dlugi.mp3", 600);
    RecordingEngine::setLength("/m/krotki.mp3", 20);
    open("/m/dlugi.mp3", 600);
    drop({"/m/krotki.mp3"});
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    RecordingEngine::setPosition(300);
    // The timer's handler is called directly, so the test need not wait for a tick before the new
    // position is taken up.
    Form1->Timer1Timer();
    Form2->show();
    RecordingEngine::clearCalls();
    doubleClickRow(1);
    // A seek would appear here as a further call, so the exact list is what proves there was none.
    EXPECT_EQ(calls(), (Strings{"Zamknij()", "Laduj(/m/krotki.mp3)", "Play()"}));
    EXPECT_EQ(Form1->TrackBar1->value(), 0);
}

TEST_F(PlaylistWindow, ADoubleClickOnNoRowDoesNothing) {
    drop({"/m/a.mp3"});
    Form2->show();
    RecordingEngine::clearCalls();
    // With a single row at the top, a point five pixels above the viewport's bottom edge lies on
    // empty ground.
    const QPoint belowTheRows(20, Form2->ListView1->viewport()->height() - 5);
    QTest::mouseClick(Form2->ListView1->viewport(), Qt::LeftButton, {}, belowTheRows);
    QTest::mouseDClick(Form2->ListView1->viewport(), Qt::LeftButton, {}, belowTheRows);
    deliverPosted();
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(stan, 0);
}

TEST_F(PlaylistWindow, ThePlayingStateMessageFromAnyWindowShowsPlaying) {
    // The message goes to the list window, yet it is the main window's state and button that
    // change. The values 12 and 34 have no bearing on the result.
    PostMessageA(WindowHandles::handleOf(Form2), WM_USER + 1, 12, 34);
    // PostMessageA queues the message and returns, so nothing has changed until the queue is
    // delivered.
    deliverPosted();
    EXPECT_EQ(stan, 3);
    EXPECT_EQ(caption(), "Pauza");
}

TEST_F(PlaylistWindow, EditingARowsCaptionLeavesTheEntryAlone) {
    drop({"/m/a.mp3"});
    QAbstractItemModel* model = Form2->ListView1->model();
    EXPECT_TRUE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
    // The edit changes the text shown in the row, while the path in lista, which is what gets
    // played, must stay the same.
    EXPECT_TRUE(model->setData(model->index(0, 0), QStringLiteral("inna nazwa")));
    EXPECT_EQ(rows(0), std::vector<std::string>{"inna nazwa"});
    EXPECT_EQ(Form1->lista.at(0), "/m/a.mp3");
}

// The click lands in the middle of the row's name cell, in viewport coordinates. The row has to be
// laid out and visible, as visualRect is empty otherwise.
void clickRow(int row) {
    QAbstractItemView* list = Form2->ListView1;
    const QRect place = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
}

// The row under the focus mark has its editor open.
bool renaming() {
    // Qt returns an open editor from indexWidget as it does a widget set on the cell. An editor
    // open on a row other than the current one goes unnoticed here.
    return Form2->ListView1->indexWidget(Form2->ListView1->currentIndex()) != nullptr;
}

TEST_F(PlaylistWindow, EnterEndsARenameKeepingTheNameTypedAndPlaysNothing) {
    drop({"/m/a.mp3", "/m/b.mp3"});
    Form2->show();
    Form2->ListView1->setFocus();
    // F2 edits the current cell, so the second row is made current first.
    Form2->ListView1->setCurrentIndex(Form2->ListView1->model()->index(1, 0));
    QTest::keyClick(Form2->ListView1, Qt::Key_F2);
    ASSERT_TRUE(renaming());
    QWidget* editor = Form2->ListView1->indexWidget(Form2->ListView1->currentIndex());
    ASSERT_NE(editor, nullptr);
    // The old name is selected whole, so that typing replaces it; otherwise the new text could be
    // joined to "b.mp3".
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("Nowa nazwa"));
    // The same key could also reach the list as a command to play the row, which the empty call
    // list below rules out.
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's item delegate commits and closes the editor through a queued call after Enter, so the
    // name is in the model only once that has run.
    deliverPosted();
    EXPECT_FALSE(renaming());
    EXPECT_EQ(rows(0), (Strings{"a.mp3", "Nowa nazwa"}));
    EXPECT_TRUE(calls().empty()) << ::testing::PrintToString(calls());
    EXPECT_EQ(stan, 0);
}

// Qt's own rule opens the editor on a click on any row already selected. Here a row must have been
// clicked before: being selected by Ctrl+A or by the program is not enough.
TEST_F(PlaylistWindow, OnlyASlowSecondClickOnTheSameRowRenamesIt) {
    drop({"/m/a.mp3", "/m/b.mp3"});
    Form2->show();
    Form2->ListView1->setFocus();
    // Qt holds back an edit begun by a click until a double click can no longer follow. Waiting
    // three intervals, 1200 ms if the interval is 400 ms, leaves time for a wrongly opened editor
    // to appear.
    const auto waitOutADoubleClick = [] {
        EventLoop::runFor(std::chrono::milliseconds(3 * QApplication::doubleClickInterval()));
    };
    QTest::keyClick(Form2->ListView1, Qt::Key_A, Qt::ControlModifier);
    clickRow(1); // selected by Ctrl+A, clicked once
    waitOutADoubleClick();
    EXPECT_FALSE(renaming());
    clickRow(1); // the same row again, slowly
    EXPECT_TRUE(EventLoop::runUntil(renaming, std::chrono::seconds(30)));
    // Escape drops the edit, and the editor must be gone before the next part, or renaming() could
    // still see it.
    QTest::keyClick(Form2->ListView1->indexWidget(Form2->ListView1->currentIndex()),
                    Qt::Key_Escape);
    ASSERT_TRUE(EventLoop::runUntil([] { return !renaming(); }, std::chrono::seconds(30)));

    Form2->ListView1->selectRow(0); // as the last run left it
    // Row 0 is selected but has had no click yet, so this counts as its first one.
    clickRow(0);
    waitOutADoubleClick();
    EXPECT_FALSE(renaming());
    EXPECT_TRUE(calls().empty());
}

TEST(PlaylistWindowPlace, BesideTheMainWindowShrunkOrWithItMovedUpAndCoveringItOnlyAsALastResort) {
    // The frames as a desktop draws them: the main window's fixed size, the list's designed one
    // and its smallest.
    const QSize mainSize(610, 210);
    const QSize listSize(444, 399);
    const QSize smallest(412, 230);
    // Each case gives the screen's usable area and where the main window stands, then the frame
    // expected for the list and the main window's place afterwards.
    struct Case {
        const char* screen;
        QRect area;
        QPoint main; // where the main window stands, kept on the screen
        QRect expected;
        // Differs from main in the 700x450 case alone, where the main window goes up from 152 to
        // 0.
        QPoint mainAfter;
    };
    // The gap between the windows is 8. Right: 214 + 610 + 8 = 832. Left: 1300 - 8 - 444 = 848.
    // Below would be 152 + 210 + 8 = 370, but at full height on 768 the list is drawn up to 768 -
    // 399 = 369, closing the gap by one. On 600 it shrinks to 600 - 370 = 230. On 450 the main
    // window rises to 0, leaving 450 - 218 = 232. On 400 even that leaves 182, less than the
    // smallest height of 230, so the list must cover part of it.
    const Case cases[] = {
        {"1920x1080: right of it",
         {0, 0, 1920, 1080},
         {214, 152},
         {832, 152, 444, 399},
         {214, 152}},
        {"1024x768: below it", {0, 0, 1024, 768}, {214, 152}, {214, 369, 444, 399}, {214, 152}},
        {"800x600: below it, lower",
         {0, 0, 800, 600},
         {190, 152},
         {190, 370, 444, 230},
         {190, 152}},
        // 1400x900 at 1.5 and at 2 times, as the program sees it.
        {"933x600: below it, lower",
         {0, 0, 933, 600},
         {214, 152},
         {214, 370, 444, 230},
         {214, 152}},
        {"700x450: the main window up, the list below it",
         {0, 0, 700, 450},
         {88, 152},
         {88, 218, 444, 232},
         {88, 0}},
        {"640x400: at its smallest in the corner covering least, over the menu and the seek bar",
         {0, 0, 640, 400},
         {30, 152},
         {0, 0, 412, 230},
         {30, 152}},
        {"a second screen: right of it",
         {1920, 0, 1280, 1024},
         {2100, 100},
         {2718, 100, 444, 399},
         {2100, 100}},
        {"a wide low screen: left of it",
         {0, 0, 1920, 500},
         {1300, 100},
         {848, 100, 444, 399},
         {1300, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        const ScreenFit::Placement placement =
            ScreenFit::beside(QRect(c.main, mainSize), listSize, smallest, c.area);
        EXPECT_EQ(placement.frame, c.expected);
        EXPECT_EQ(placement.otherAt, c.mainAfter);
        // Whatever the place chosen, both frames must lie wholly within the area, including one
        // that does not start at 0, such as the second screen at 1920.
        EXPECT_TRUE(c.area.contains(placement.frame));
        EXPECT_TRUE(c.area.contains(QRect(placement.otherAt, mainSize)));
    }
}

// The next control that Tab moves to.
QWidget* nextTabStop(QWidget* widget) {
    // The focus chain is a ring that also holds widgets Tab skips. Going round once ends the loop,
    // and the widget itself comes back if no other takes Tab. Hidden and disabled widgets are not
    // left out.
    QWidget* next = widget->nextInFocusChain();
    while (next != widget && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    return next;
}

TEST_F(PlaylistWindow, LayoutAndHowControlsFollowTheWindowsEdges) {
    EXPECT_EQ(Form2->windowTitle(), "Lista odtwarzania");
    const QAbstractItemModel* model = Form2->ListView1->model();
    EXPECT_EQ(model->headerData(0, Qt::Horizontal), "Nazwa");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal), QString::fromUtf8("Długosc:"));
    EXPECT_EQ(Form2->Label1->text(), QString::fromUtf8("Ilosc elementów:"));
    EXPECT_EQ(Form2->Label2->text(), "0");
    EXPECT_EQ(Form2->Label3->text(), "Czas trwania:");
    // The designed text has no padding; a total worked out later does, as in "1:01:06".
    EXPECT_EQ(Form2->Label4->text(), "0:0:0");
    EXPECT_EQ(Form2->Label1->font().pixelSize(), 13);
    EXPECT_EQ(Form2->Button1->text(), "Zapisz Playliste");
    EXPECT_EQ(Form2->Button2->text(), QString::fromUtf8("Otwórz Playliste"));
    // The four stops form a closed ring: save, open, filter, list, and back to save.
    EXPECT_EQ(nextTabStop(Form2->Button1), Form2->Button2);
    EXPECT_EQ(nextTabStop(Form2->Button2), Form2->filterField);
    EXPECT_EQ(nextTabStop(Form2->filterField), Form2->ListView1);
    EXPECT_EQ(nextTabStop(Form2->ListView1), Form2->Button1);
    EXPECT_FALSE(Form2->ListView1->tabKeyNavigation()); // Tab leaves the list, not the cell
    EXPECT_EQ(Form2->ListView1->selectionMode(), QAbstractItemView::ExtendedSelection);

    // Positions are measured once the window is shown and its events delivered, as the layout may
    // not have settled before that.
    Form2->show();
    deliverPosted();
    EXPECT_GE(Form2->ListView1->columnWidth(0), 350);
    const QRect list = Form2->ListView1->geometry();
    const QRect save = Form2->Button1->geometry();
    const QRect load = Form2->Button2->geometry();
    const QRect filter = Form2->filterField->geometry();
    EXPECT_LT(filter.bottom(), list.top()); // above the list, over its whole width
    EXPECT_EQ(filter.width(), list.width());
    Form2->resize(Form2->width() + 100, Form2->height() + 50);
    // The list takes up the whole growth, 100 wider and 50 higher, with its top left corner fixed.
    // The filter field only widens.
    EXPECT_EQ(Form2->ListView1->geometry(), list.adjusted(0, 0, 100, 50));
    EXPECT_EQ(Form2->filterField->geometry(), filter.adjusted(0, 0, 100, 0));
    // The buttons keep their size: the first holds to the bottom left corner, the second to the
    // bottom right.
    EXPECT_EQ(Form2->Button1->geometry(), save.translated(0, 50));
    EXPECT_EQ(Form2->Button2->geometry(), load.translated(100, 50));
}

// The name is what follows the last slash, and the extension runs from the last dot within that
// name. So "archiwum.mp3.txt" is no media file, ".wav" is all extension and still counts, and a
// backslash is an ordinary character in a name.
TEST(PathText, FileNamesAndExtensions) {
    const std::tuple<const char*, const char*, const char*, bool> cases[] = {
        {"/m/a.mp3", "a.mp3", ".mp3", true},
        {"/m/SONG.MP3", "SONG.MP3", ".MP3", true},
        {"/m/x.mp3/plik", "plik", "", false},
        {"/m/x.mp3/", "", "", false},
        {"/m/archiwum.mp3.txt", "archiwum.mp3.txt", ".txt", false},
        {"/m/.wav", ".wav", ".wav", true},
        {"bez/ukosnika.wma", "ukosnika.wma", ".wma", true},
        {"plik", "plik", "", false},
        {"C:\\muzyka\\a.mp3", "C:\\muzyka\\a.mp3", ".mp3", true},
    };
    for (const auto& [path, name, extension, media] : cases) {
        EXPECT_EQ(PathText::fileName(path), name) << path;
        EXPECT_EQ(PathText::extension(path), extension) << path;
        EXPECT_EQ(MediaKinds::isMedia(path), media) << path;
    }
}

} // namespace

TEST_F(PlaylistWindow, TagColumnsAreChosenFromTheHeaderMenuAndTheTooltipShowsTheTags) {
    FileTags tags;
    tags.title = "Łódź";
    tags.artist = "Zespół";
    tags.album = "Pierwsza";
    tags.track = "3/12";
    tags.year = "2004";
    tags.genre = "Rock";
    RecordingEngine::setTags("/m/a.mp3", tags);
    RecordingEngine::setLength("/m/a.mp3", 61);
    drop({"/m/a.mp3", "/m/b.mp3"});
    // Lengths are read after the rows appear, so the test waits for them before looking at what
    // the tags fill in.
    waitForLengths();
    QTableView* view = Form2->ListView1;
    // Columns are read in the model's order and by their header text, so the result does not
    // depend on how wide they are or where they stand in the view.
    const auto shownColumns = [view] {
        Strings shown;
        for (int column = 0; column < view->model()->columnCount(); ++column)
            if (!view->isColumnHidden(column))
                shown.push_back(
                    view->model()->headerData(column, Qt::Horizontal).toString().toStdString());
        return shown;
    };
    // Only the two columns at first; the rows name the files.
    EXPECT_EQ(shownColumns(), (Strings{"Nazwa", "Długosc:"}));
    // The first file has a title tag, but its row still shows the file name.
    EXPECT_EQ(rows(0), (Strings{"a.mp3", "b.mp3"}));

    // The header's menu lists the others, each to tick; the choice is the core's to keep.
    QMenu* menu = view->horizontalHeader()->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    Strings offered;
    for (QAction* action : menu->actions())
        offered.push_back(action->text().toStdString());
    // The menu's order gives the action numbers used below: 0 is the title, 1 the artist and 6 the
    // path. Name and length are not offered, so they cannot be hidden from here.
    EXPECT_EQ(offered, (Strings{"Tytuł", "Wykonawca", "Album", "Nr", "Rok", "Gatunek", "Ścieżka"}));
    menu->actions()[1]->trigger(); // Wykonawca
    menu->actions()[6]->trigger(); // Ścieżka
    EXPECT_EQ(shownColumns(), (Strings{"Nazwa", "Długosc:", "Wykonawca", "Ścieżka"}));
    // A file without tags leaves its cell empty.
    EXPECT_EQ(rows(PlaylistRows::ArtistColumn), (Strings{"Zespół", ""}));
    EXPECT_EQ(rows(PlaylistRows::PathColumn), (Strings{"/m/a.mp3", "/m/b.mp3"}));
    EXPECT_EQ(Startup::playerCore().preferences.extraColumns(),
              Preferences::ArtistColumn | Preferences::PathColumn);
    // A second trigger unticks the entry and hides its column again.
    menu->actions()[1]->trigger();
    EXPECT_EQ(shownColumns(), (Strings{"Nazwa", "Długosc:", "Ścieżka"}));

    // Set from elsewhere (a restored state): the view and the ticks follow.
    Startup::playerCore().preferences.setExtraColumns(Preferences::TitleColumn);
    // The new value replaces the whole set, so the path column goes as the title column comes.
    EXPECT_EQ(shownColumns(), (Strings{"Nazwa", "Długosc:", "Tytuł"}));
    EXPECT_TRUE(menu->actions()[0]->isChecked());
    EXPECT_FALSE(menu->actions()[6]->isChecked());

    const QAbstractItemModel* model = view->model();
    // The tooltip lists the tags whether or not their columns are shown, and ends with the full
    // path.
    EXPECT_EQ(model->data(model->index(0, 0), Qt::ToolTipRole).toString().toStdString(),
              "Tytuł: Łódź\nWykonawca: Zespół\nAlbum: Pierwsza\nNr: 3/12\nRok: 2004\n"
              "Gatunek: Rock\n/m/a.mp3");
}

namespace {

// The playing mark moves: both rows are repainted whole, the tag columns too, so that the bold
// face leaves the old row and comes to the new one in every column.
TEST_F(PlaylistWindow, MovingThePlayingMarkRepaintsEveryColumnOfBothRows) {
    drop({"/m/a.mp3", "/m/b.mp3"});
    Startup::playerCore().preferences.setExtraColumns(Preferences::TitleColumn |
                                                      Preferences::PathColumn);
    doubleClickRow(0);
    // The spy starts after the first double click, so it records just the mark's move from row 0
    // to row 1.
    QSignalSpy repaints(Form2->ListView1->model(), &QAbstractItemModel::dataChanged);
    doubleClickRow(1);
    const auto repaintedWhole = [&repaints](int row) {
        // The signal's first two arguments are the top left and bottom right cells. A single
        // signal may span both rows, hence the range check, but it must run from the first column
        // to the last.
        for (const QList<QVariant>& repaint : repaints) {
            const auto from = repaint[0].value<QModelIndex>();
            const auto to = repaint[1].value<QModelIndex>();
            if (from.row() <= row && row <= to.row() && from.column() == 0 &&
                to.column() == PlaylistRows::ColumnCount - 1)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(repaintedWhole(0));
    EXPECT_TRUE(repaintedWhole(1));
    const QAbstractItemModel* model = Form2->ListView1->model();
    EXPECT_FALSE(
        model->index(0, PlaylistRows::PathColumn).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_TRUE(model->index(1, PlaylistRows::PathColumn).data(Qt::FontRole).value<QFont>().bold());
}

} // namespace

namespace {

// The relative luminance of a colour and the contrast of two, as WCAG reckons them.
double luminance(const QColor& colour) {
    // Channels come in from 0 to 1 and are made linear before weighting. The weights add up to 1,
    // so white gives 1 and black 0.
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    // The lighter colour goes on top, so the order of the arguments does not matter and the result
    // is never below 1. Black on white gives 1.05 / 0.05 = 21.
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The sign before what plays reads on the list's background in a dark colour scheme as in a
// light one: drawn on the base colour, it stands out as the text does.
TEST_F(PlaylistWindow, ThePlayingMarkTakesThePalettesColours) {
    drop({"/m/a.mp3"});
    doubleClickRow(0);
    const QPalette before = QApplication::palette();
    // A dark scheme comes first, then a light one; a mark of one fixed colour might pass in one
    // and be lost in the other.
    for (const auto& [base, text] : {std::pair{QColor(0x23, 0x26, 0x29), QColor(0xef, 0xf0, 0xf1)},
                                     std::pair{QColor(Qt::white), QColor(Qt::black)}}) {
        QPalette scheme = before;
        scheme.setColor(QPalette::Base, base);
        scheme.setColor(QPalette::Text, text);
        QApplication::setPalette(scheme);
        // The icon is asked for anew under each palette, since one fetched earlier could keep the
        // old colours.
        const auto mark = Form2->ListView1->model()
                              ->index(0, PlaylistRows::NameColumn)
                              .data(Qt::DecorationRole)
                              .value<QIcon>();
        QImage drawn(16, 16, QImage::Format_RGB32);
        // Filling with the base colour makes the icon's transparent parts count as background,
        // with a contrast of 1.
        drawn.fill(base);
        QPainter painter(&drawn);
        mark.paint(&painter, drawn.rect());
        painter.end();
        // The strongest pixel decides, because smoothed edges blend into the background and would
        // drag an average down.
        double best = 1;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                best = std::max(best, contrast(drawn.pixelColor(x, y), base));
        // 4.5 is the least contrast WCAG asks of ordinary text at level AA.
        EXPECT_GE(best, 4.5) << base.name().toStdString();
    }
    // The palette belongs to the whole application, so it is put back for the tests that follow.
    // The checks in the loop are EXPECT, which let the test run on to this line when they fail.
    QApplication::setPalette(before);
}

} // namespace
