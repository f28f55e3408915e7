// The two windows with their real widgets on the recording engine.
#include "app/Startup.h"
#include "core/PlayerCore.h"
#include "platform/ApplicationTitle.h"
#include "platform/WindowHandles.h"
#include "tests/support/EventLoop.h"
#include "tests/support/PlayerWindows.h"
#include "text/MediaKinds.h"

#include <QApplication>
#include <QMenuBar>
#include <QTest>

using Strings = std::vector<std::string>;

namespace {

using PlayerWindow = PlayerWindows;

TEST_F(PlayerWindow, PlayBeforeAnythingIsOpenDoesNothing) {
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    EXPECT_TRUE(calls().empty());
    // State 0 is nothing open. The tests below also meet 1, a file open but not started or
    // stopped, and 3, playing.
    EXPECT_EQ(stan, 0);
    EXPECT_EQ(caption(), "Odtwarzaj");
}

TEST_F(PlayerWindow, OpeningAFileLoadsItAsTheCurrentEntryWithItsRow) {
    open("/muzyka/pierwszy.mp3", 200);
    open("/muzyka/Gęś w dół.wav", 3725);
    // The engine is told to close before each load, the first one included, when nothing was open
    // yet.
    EXPECT_EQ(calls(), (Strings{"Zamknij()", "Laduj(/muzyka/pierwszy.mp3)", "Zamknij()",
                                "Laduj(/muzyka/Gęś w dół.wav)"}));
    EXPECT_EQ(rows(0), (Strings{"pierwszy.mp3", "Gęś w dół.wav"}));
    // The lengths are given in seconds: 200 is 3 minutes 20, and 3725 is 3600 + 2 * 60 + 5, so
    // 1:02:05. Their sum, 3925, is the 1:05:25 of the total below.
    EXPECT_EQ(rows(1), (Strings{"0:03:20", "1:02:05"}));
    EXPECT_EQ(Form2->Label2->text(), "2");
    EXPECT_EQ(Form2->Label4->text(), "1:05:25");
    EXPECT_EQ(Form1->czas_calkowity, 3925);
    EXPECT_EQ(Form1->lista.size(), 2);
    // The file opened last becomes the current entry, counted from zero, and opening it does not
    // start it.
    EXPECT_EQ(indeks, 1);
    EXPECT_EQ(stan, 1);
    EXPECT_EQ(caption(), "Odtwarzaj");
    // The bar counts in whole seconds, so its maximum is the length of the file; the ticks stand a
    // hundredth of that apart, 3725 / 100 giving 37 without the fraction.
    EXPECT_EQ(Form1->TrackBar1->maximum(), 3725);
    EXPECT_EQ(Form1->TrackBar1->tickInterval(), 37);
    ASSERT_EQ(dialogs.fileDialogs.size(), 2u);
    const auto patterns = [](MediaKinds::Group group) {
        return QString::fromUtf8(MediaKinds::namePatterns(group));
    };
    EXPECT_EQ(dialogs.fileDialogs[0].filter,
              QString::fromUtf8("Obsługiwane pliki (%1);;Pliki wideo (%2);;Pliki muzyczne (%3);;"
                                "Wszystkie pliki (*)")
                  .arg(patterns(MediaKinds::Group::Media), patterns(MediaKinds::Group::Video),
                       patterns(MediaKinds::Group::Audio)));
    // The comparison above takes its patterns from MediaKinds on both sides, so it would hold even
    // if the lists there were wrong. These two checks pin the beginnings of the lists in plain
    // text.
    EXPECT_TRUE(dialogs.fileDialogs[0].filter.contains("Pliki wideo (*.avi *.wmv *.asf *.mp4"));
    EXPECT_TRUE(dialogs.fileDialogs[0].filter.contains("Pliki muzyczne (*.mp3 *.wav *.wma *.flac"));
}

TEST_F(PlayerWindow, TheSameFileTwiceMakesTwoEntriesAndCountsTwice) {
    open("/a.mp3", 10);
    open("/a.mp3", 10);
    EXPECT_EQ(rows(0), (Strings{"a.mp3", "a.mp3"}));
    EXPECT_EQ(Form2->Label4->text(), "0:00:20");
}

TEST_F(PlayerWindow, CancellingTheOpenDialogChangesNothing) {
    open("/a.mp3", 10);
    // Drops the calls made by opening the file, so that what is left comes from the cancelled
    // dialog alone.
    RecordingEngine::clearCalls();
    QTest::mouseClick(Form1->Button1, Qt::LeftButton); // no answer queued: Cancel
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(rows(0).size(), 1u);
    EXPECT_EQ(indeks, 0);
    EXPECT_EQ(stan, 1);
}

TEST_F(PlayerWindow, PlayPauseTogglesTheEngineAndTheCaption) {
    open("/a.mp3", 10);
    RecordingEngine::clearCalls();
    Strings captions;
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(Form1->Button2, Qt::LeftButton);
        captions.push_back(caption());
    }
    EXPECT_EQ(calls(), (Strings{"Play()", "Pause()", "Play()"}));
    // The caption names what the next click will do, not what is going on: while playing it says
    // "Pauza". Three clicks, an odd number, therefore end in playing, state 3.
    EXPECT_EQ(captions, (Strings{"Pauza", "Odtwarzaj", "Pauza"}));
    EXPECT_EQ(stan, 3);
}

TEST_F(PlayerWindow, StopMakesOneClickPlayAgain) {
    QTest::mouseClick(Form1->Button3, Qt::LeftButton);
    EXPECT_EQ(stan, 0); // nothing open: Stop changes no state
    open("/a.mp3", 10);
    // One click after a stop leaves the file playing, two leave it paused, so the two rounds press
    // Stop from each of these states.
    for (int clicksBeforeStop : {1, 2}) { // playing, then paused
        for (int i = 0; i < clicksBeforeStop; ++i)
            QTest::mouseClick(Form1->Button2, Qt::LeftButton);
        QTest::mouseClick(Form1->Button3, Qt::LeftButton);
        EXPECT_EQ(stan, 1);
        EXPECT_EQ(caption(), "Odtwarzaj");
        // Cleared after the stop, so that the list below shows the single click making exactly one
        // call, Play(), with no pause or second load.
        RecordingEngine::clearCalls();
        QTest::mouseClick(Form1->Button2, Qt::LeftButton);
        EXPECT_EQ(calls(), Strings{"Play()"});
        QTest::mouseClick(Form1->Button2, Qt::LeftButton); // pause again for the next round
        // The click before this one paused, this one plays and the Stop after it brings the state
        // back to 1. The second round needs that, as its clicks are counted from a stopped file.
        QTest::mouseClick(Form1->Button2, Qt::LeftButton);
        QTest::mouseClick(Form1->Button3, Qt::LeftButton);
    }
}

TEST_F(PlayerWindow, TheTimersMoveOfTheSeekBarNeverReachesTheEngine) {
    open("/a.mp3", 100);
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    RecordingEngine::clearCalls();
    // 250 lies past the end of the 100 second file and must be held at the bar's maximum; 0 then
    // makes the bar go backwards.
    for (int position : {7, 8, 250, 0}) {
        RecordingEngine::setPosition(position);
        Form1->Timer1Timer();
        EXPECT_EQ(Form1->TrackBar1->value(), std::min(position, 100));
        // The flag has to be back at 1 after each tick, the same value it has at the start of the
        // program.
        EXPECT_EQ(suwak_reczny, 1);
    }
    // One question about the position for each tick and nothing else: moving the bar from code
    // must not come back as a seek, which would disturb the playing at every tick.
    EXPECT_EQ(calls(), (Strings{"Pozycja()", "Pozycja()", "Pozycja()", "Pozycja()"}));
}

TEST_F(PlayerWindow, TheTimerRunsEverySecondFromStart) {
    EXPECT_EQ(Form1->Timer1->interval(), 1000);
    Form1->Timer1->start();
    // Three seconds leave room for the first tick of a 1000 ms timer on a slow machine.
    ASSERT_TRUE(EventLoop::runUntil([&] { return !calls().empty(); }, std::chrono::seconds(3)));
    EXPECT_EQ(calls().front(), "Pozycja()");
}

// The timer moves the seek bar only while the window can be seen: it is held while the window
// is minimised or hidden, and the bar is brought up to date as soon as the window shows again.
TEST_F(PlayerWindow, TheTimerIsHeldWhileTheWindowCannotBeSeen) {
    open("/a.mp3", 100);
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    Form1->show();
    Form1->Timer1->start();
    RecordingEngine::setPosition(7);

    Form1->showMinimized();
    EXPECT_FALSE(Form1->Timer1->isActive());
    Form1->showNormal();
    EXPECT_TRUE(Form1->Timer1->isActive());
    // No events are processed between showing the window and this check, so the bar must have been
    // moved by the showing itself and not by a tick, which could come up to a second later.
    EXPECT_EQ(Form1->TrackBar1->value(), 7);

    // A position other than 7, so that the bar cannot pass the second check with the value left
    // from the first.
    RecordingEngine::setPosition(9);
    Form1->hide();
    EXPECT_FALSE(Form1->Timer1->isActive());
    Form1->show();
    EXPECT_TRUE(Form1->Timer1->isActive());
    EXPECT_EQ(Form1->TrackBar1->value(), 9);
}

// A drag on the seek bar, as the slider reports it: each step, then the release.
void drag(TTrackBar* bar, std::initializer_list<int> steps) {
    // While the slider is held down, Qt reports each new position as a move by the user. Without
    // this the steps would look like changes made from code and the drag would not be tested.
    bar->setSliderDown(true);
    for (int step : steps)
        bar->setSliderPosition(step);
    // The release is reported separately, after the last step.
    bar->setSliderDown(false);
}

TEST_F(PlayerWindow, DraggingTheSeekBarSeeksByThePlayState) {
    open("/a.mp3", 100);
    RecordingEngine::clearCalls();
    drag(Form1->TrackBar1, {5, 6});
    // Seconds on the bar become milliseconds for the engine, 5 giving 5000. One place may be sent
    // more than once during a drag; what matters for the listener is that the last call carries
    // the place where the bar was let go.
    EXPECT_EQ(calls(), (Strings{"UstawPozycje(5000)", "UstawPozycje(6000)", "UstawPozycje(6000)",
                                "UstawPozycje(6000)"}));
    // From here the file is playing, and a seek must be one that goes on playing from the new
    // place, OdtwarzajOdPozycji, instead of UstawPozycje, which is used while it is not.
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    RecordingEngine::clearCalls();
    drag(Form1->TrackBar1, {40});
    EXPECT_EQ(calls(), (Strings{"OdtwarzajOdPozycji(40000)", "OdtwarzajOdPozycji(40000)",
                                "OdtwarzajOdPozycji(40000)"}));
    RecordingEngine::clearCalls();
    Form1->TrackBar1->setFocus();
    QTest::keyClick(Form1->TrackBar1, Qt::Key_Right);
    // The drag left the bar at 40 and the arrow key adds one step, so 41 seconds. A key press has
    // no separate move and release, hence a single call.
    EXPECT_EQ(calls(), Strings{"OdtwarzajOdPozycji(41000)"});
}

TEST_F(PlayerWindow, ANewFileStartsAtItsBeginningWithoutSeeking) {
    open("/dlugi.mp3", 600);
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    RecordingEngine::setPosition(500);
    // The tick carries the bar to 500. The new file's maximum of 30 then lies below it, and Qt
    // pulls a value down into a smaller range and reports that as a change. That change must not
    // be taken for the user's seek.
    Form1->Timer1Timer();
    RecordingEngine::clearCalls();
    open("/krotki.mp3", 30); // shorter than where the bar stands
    // Only the names are compared, so a seek to any position fails the test, one to 0 included.
    for (const auto& call : RecordingEngine::calls()) {
        EXPECT_NE(call.function, "UstawPozycje");
        EXPECT_NE(call.function, "OdtwarzajOdPozycji");
    }
    EXPECT_EQ(Form1->TrackBar1->value(), 0);
    EXPECT_EQ(Form1->TrackBar1->maximum(), 30);
}

TEST_F(PlayerWindow, VolumeGoesToTheEngineInStepsOfAHundred) {
    EXPECT_EQ(Form1->TrackBar2->value(), 10);
    Form1->TrackBar2->setFocus();
    QTest::keyClick(Form1->TrackBar2, Qt::Key_Left);
    QTest::keyClick(Form1->TrackBar2, Qt::Key_Left);
    QTest::keyClick(Form1->TrackBar2, Qt::Key_Home);
    QTest::keyClick(Form1->TrackBar2, Qt::Key_End);
    // The bar has 10 steps and the engine a range of 1000, so 9 gives 900. The bar starts at its
    // maximum, which is why the keys begin by going down; Home and End jump to the two ends, 0 and
    // 1000.
    EXPECT_EQ(calls(),
              (Strings{"Glosnosc(900)", "Glosnosc(800)", "Glosnosc(0)", "Glosnosc(1000)"}));
}

TEST_F(PlayerWindow, ListaShowsAndHidesThePlaylistWindowWhoseCloseBoxOnlyHidesIt) {
    EXPECT_FALSE(Form2->isVisible());
    QTest::mouseClick(Form1->Button6, Qt::LeftButton);
    EXPECT_TRUE(Form2->isVisible());
    QTest::mouseClick(Form1->Button6, Qt::LeftButton);
    EXPECT_FALSE(Form2->isVisible());
    QTest::mouseClick(Form1->Button6, Qt::LeftButton);
    // Closed by its own box, the window is hidden without the button knowing. The next click must
    // show it, so the button has to go by what is visible: taken as a plain alternation of clicks,
    // that click would hide it.
    Form2->close();
    EXPECT_FALSE(Form2->isVisible());
    QTest::mouseClick(Form1->Button6, Qt::LeftButton);
    EXPECT_TRUE(Form2->isVisible());
}

TEST_F(PlayerWindow, TheInformationMessages) {
    Form1->OProgramie1->trigger();
    Form1->Autor1->trigger();
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[0].kind, Dialogs::BoxKind::Information);
    EXPECT_EQ(dialogs.boxes[0].caption, "O programie");
    EXPECT_EQ(dialogs.boxes[0].text, "Odtwarzacz MCI \nprogram na zaliczenie");
    EXPECT_EQ(dialogs.boxes[1].caption, "Autor");
    EXPECT_EQ(dialogs.boxes[1].text, "Zelwarin");
}

TEST_F(PlayerWindow, CtrlOOpensTheFileDialogAndCtrlQCloses) {
    Form1->show();
    // Qt acts on a shortcut only in the window it belongs to while that is active. A key sent
    // before the activation is complete could be lost, so the test waits for it.
    QApplication::setActiveWindow(Form1);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    QTest::keyClick(Form1, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(dialogs.fileDialogs.size(), 1u);
    // From the playlist window too.
    Form2->show();
    QApplication::setActiveWindow(Form2);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form2));
    QTest::keyClick(Form2, Qt::Key_O, Qt::ControlModifier);
    // Still counted from the start of the test: one dialog from each window.
    EXPECT_EQ(dialogs.fileDialogs.size(), 2u);
    QTest::keyClick(Form2, Qt::Key_Q, Qt::ControlModifier);
    // The key was pressed in the playlist window, yet it is the main window that has to close.
    EXPECT_FALSE(Form1->isVisible());
}

TEST_F(PlayerWindow, TheMenuWithItsAccessKeysAndShortcuts) {
    const QList<QAction*> titles = Form1->menuBar()->actions();
    ASSERT_EQ(titles.size(), 2);
    // The ampersand marks the letter that works as the access key and is not shown, so moving it
    // changes which key opens the menu.
    EXPECT_EQ(titles[0]->text(), "&Plik");
    EXPECT_TRUE(titles[0]->shortcut().isEmpty());
    EXPECT_EQ(titles[1]->text(), "&Info");
    EXPECT_EQ(Form1->Otwrz1->text(), QString::fromUtf8("&Otwórz"));
    EXPECT_EQ(Form1->Otwrz1->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_TRUE(Form1->N1->isSeparator());
    EXPECT_EQ(Form1->Zamknij1->text(), "&Zamknij");
    EXPECT_EQ(Form1->Zamknij1->shortcut(), QKeySequence("Ctrl+Q"));
    EXPECT_EQ(Form1->OProgramie1->text(), "&O Programie");
    EXPECT_EQ(Form1->Autor1->text(), "&Autor");
    // Adding files and a folder to the list follow Otwórz; the choices of the tags' encoding and
    // of resuming go between them and the line before Zamknij.
    EXPECT_EQ(Form1->addFilesItem->text(), QString::fromUtf8("&Dodaj pliki…"));
    EXPECT_EQ(Form1->addFolderItem->text(), QString::fromUtf8("Dodaj &folder…"));
    // The actions are compared as pointers and in order, so an item added, left out or moved fails
    // here even when the texts are right.
    EXPECT_EQ(Form1->Plik->actions(),
              (QList<QAction*>{Form1->Otwrz1, Form1->addFilesItem, Form1->addFolderItem,
                               Form1->tagEncodingMenu->menuAction(), Form1->resumeLongFiles,
                               Form1->N1, Form1->Zamknij1}));
    EXPECT_EQ(Form1->tagEncodingMenu->title(), QString::fromUtf8("&Kodowanie tagów"));
}

TEST_F(PlayerWindow, LayoutOfThePlayerWindow) {
    EXPECT_EQ(Form1->windowTitle(), "Odtwarzacz - MCI");
    // The size inside the window, without the menu bar and the frame, which depend on the style
    // and the desktop. The places in the table count from the corner of this area.
    EXPECT_EQ(Form1->centralWidget()->size(), QSize(606, 162));
    EXPECT_EQ(Form1->font().pixelSize(), 11);
    EXPECT_FALSE(Form1->windowFlags() & Qt::WindowMaximizeButtonHint);
    const std::tuple<QWidget*, QRect, const char*> controls[] = {
        {Form1->Button1, {360, 64, 75, 25}, "Otwórz"},
        {Form1->Button2, {8, 64, 75, 25}, "Odtwarzaj"},
        {Form1->Button3, {96, 64, 75, 25}, "Stop"},
        {Form1->Button4, {184, 64, 75, 25}, "||>"},
        {Form1->Button5, {272, 64, 75, 25}, "<||"},
        {Form1->TrackBar1, {8, 8, 577, 57}, ""},
        {Form1->TrackBar2, {448, 72, 150, 45}, ""},
        {Form1->CheckBox1, {128, 96, 97, 17}, "Powtarzanie"},
        {Form1->CheckBox2, {16, 96, 97, 17}, "Random"},
        {Form1->Button6, {8, 128, 75, 25}, "Lista"},
    };
    QWidget* previous = nullptr;
    for (const auto& [control, place, text] : controls) {
        // The text is added to the message to tell which row failed. The rows of the two bars have
        // none, so they are told apart by their places.
        EXPECT_EQ(control->geometry(), place) << text;
        // The track bars are not buttons: the cast gives null for them and their text is not
        // compared. Check boxes are buttons to Qt, so their captions are checked as well.
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            EXPECT_EQ(button->text(), QString::fromUtf8(text));
        }
        if (previous && control != Form1->Button1) { // the tab order runs down this table
            // The next widget in the chain must be exactly the next row, so a focusable widget put
            // between two of these controls fails the test, not only a changed order.
            EXPECT_EQ(previous->nextInFocusChain(), control) << text;
        }
        previous = control;
    }
    EXPECT_FALSE(Form1->CheckBox1->isChecked());
    EXPECT_FALSE(Form1->CheckBox2->isChecked());
    // The range before any file is open; opening one replaces it by the length in seconds.
    EXPECT_EQ(Form1->TrackBar1->maximum(), 10);
    EXPECT_EQ(Form1->TrackBar1->value(), 0);
    EXPECT_EQ(Form1->TrackBar2->maximum(), 10);
    // The volume starts at its top step, which stands for 1000 in the engine.
    EXPECT_EQ(Form1->TrackBar2->value(), 10);
}

} // namespace

TEST_F(PlayerWindow, TheTagEncodingMenuForcesOneAndShowsTheChoice) {
    Preferences& preferences = Startup::playerCore().preferences;
    Strings captions;
    for (QAction* choice : Form1->tagEncodingMenu->actions())
        captions.push_back(choice->text().toStdString());
    EXPECT_EQ(captions,
              (Strings{"&Automatycznie", "UTF-8", "Windows-1250", "ISO-8859-2", "Windows-1252"}));
    EXPECT_TRUE(Form1->tagEncodingMenu->actions()[0]->isChecked());
    // The third entry, Windows-1250. The choice has to reach the preferences, and the mark has to
    // leave the first entry, since one encoding at a time is in force.
    Form1->tagEncodingMenu->actions()[2]->trigger();
    EXPECT_EQ(preferences.tagEncoding(), TextEncoding::Encoding::Windows1250);
    EXPECT_FALSE(Form1->tagEncodingMenu->actions()[0]->isChecked());
    // This change goes past the menu, straight to the preferences, and the mark must follow it all
    // the same.
    preferences.setTagEncoding(TextEncoding::Encoding::Windows1252); // a restored state, say
    EXPECT_TRUE(Form1->tagEncodingMenu->actions()[4]->isChecked());
    // Back to the choice the test found, so that the forced encoding is not left behind in the
    // player's preferences.
    preferences.setTagEncoding(TextEncoding::Encoding::Automatic);
}
