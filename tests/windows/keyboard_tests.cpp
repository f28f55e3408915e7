// The player's keys in both windows: each does what its control does, wherever the focus is,
// but a focused text field, the list and the bars keep the keys they need; and the box under
// Info lists them all.
#include "app/Startup.h"
#include "core/PlayerCore.h"
#include "src/KeyboardShortcuts.h"
#include "tests/support/EventLoop.h"
#include "tests/support/PlayerWindows.h"

#include <QApplication>
#include <QTest>

using Strings = std::vector<std::string>;

namespace {

class Keyboard : public PlayerWindows {
protected:
    // a, b, c of 100 s each, b playing 40 s in.
    void playingBAt40() {
        for (const char* path : {"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"})
            RecordingEngine::setLength(path, 100);
        drop({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"});
        doubleClickRow(1);
        RecordingEngine::setPosition(40);
        RecordingEngine::clearCalls();
    }
    static void activate(QWidget* window) {
        window->show();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // The key pressed in the window, on the widget holding the focus there.
    Strings press(QWidget* focused, int key, Qt::KeyboardModifiers modifiers = {}) {
        RecordingEngine::clearCalls();
        focused->setFocus();
        QTest::keyClick(focused, static_cast<Qt::Key>(key), modifiers);
        deliverPosted();
        return calls();
    }
};

TEST_F(Keyboard, ThePlayersKeysWorkInBothWindowsWhereverTheFocusIs) {
    playingBAt40();
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        Strings calls;
    };
    const Case cases[] = {
        {Qt::Key_Right, {}, {"Pozycja()", "OdtwarzajOdPozycji(45000)"}},
        {Qt::Key_Left, {}, {"Pozycja()", "OdtwarzajOdPozycji(35000)"}},
        {Qt::Key_Right, Qt::ShiftModifier, {"Pozycja()", "OdtwarzajOdPozycji(70000)"}},
        {Qt::Key_Left, Qt::ShiftModifier, {"Pozycja()", "OdtwarzajOdPozycji(10000)"}},
        {Qt::Key_Minus, {}, {"Glosnosc(900)"}},
        {Qt::Key_Plus, {}, {"Glosnosc(1000)"}},
        {Qt::Key_Space, {}, {"Pause()"}},
        {Qt::Key_Space, {}, {"Play()"}},
        {Qt::Key_N, Qt::ControlModifier, {"Zamknij()", "Laduj(/m/c.mp3)", "Play()"}},
        {Qt::Key_P, Qt::ControlModifier, {"Zamknij()", "Laduj(/m/b.mp3)", "Play()"}},
    };
    // The main window with the focus on a button, which keeps Space for itself (below); the
    // playlist window with it on the list.
    for (QWidget* focused :
         {static_cast<QWidget*>(Form1->Button6), static_cast<QWidget*>(Form1->CheckBox1),
          static_cast<QWidget*>(Form2->ListView1)}) {
        activate(focused->window());
        RecordingEngine::setPosition(40); // Ctrl+N and Ctrl+P closed the medium it stood in
        for (const Case& c : cases) {
            if (c.key == Qt::Key_Space && focused != Form2->ListView1)
                continue;
            SCOPED_TRACE(focused->metaObject()->className() + std::string(" key ") +
                         std::to_string(c.key) + (c.modifiers ? " with a modifier" : ""));
            EXPECT_EQ(press(focused, c.key, c.modifiers), c.calls);
        }
        EXPECT_FALSE(Form1->CheckBox1->isChecked());
        EXPECT_TRUE(Form2->isVisible() || focused->window() == Form1);
    }
    // Up and Down change the volume too, but not in the list (below).
    activate(Form1);
    EXPECT_EQ(press(Form1->Button2, Qt::Key_Down), Strings{"Glosnosc(900)"});
    EXPECT_EQ(press(Form1->Button2, Qt::Key_Up), Strings{"Glosnosc(1000)"});
    EXPECT_EQ(Form1->TrackBar2->value(), 10);
}

TEST_F(Keyboard, TextFieldsTheListAndTheBarsKeepTheKeysTheyNeed) {
    playingBAt40();
    activate(Form2);
    // The filter field types what is typed, and moves its cursor with the arrows.
    Form2->filterField->setFocus();
    QTest::keyClicks(Form2->filterField, QStringLiteral("a b+-"));
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home})
        QTest::keyClick(Form2->filterField, key);
    QTest::keyClick(Form2->filterField, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(Form2->filterField, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Form2->filterField, Qt::Key_Delete);
    QTest::keyClicks(Form2->filterField, QStringLiteral("x y"));
    EXPECT_EQ(Form2->filterField->text(), "x y");
    EXPECT_TRUE(calls().empty()) << ::testing::PrintToString(calls());
    // What a text field does not type with still works there.
    EXPECT_EQ(press(Form2->filterField, Qt::Key_N, Qt::ControlModifier)[1], "Laduj(/m/c.mp3)");
    Form2->filterField->clear();

    // The rename editor, the same.
    Form2->ListView1->setFocus();
    Form2->ListView1->setCurrentIndex(Form2->ListView1->model()->index(0, 0));
    QTest::keyClick(Form2->ListView1, Qt::Key_F2);
    QWidget* editor = Form2->ListView1->indexWidget(Form2->ListView1->currentIndex());
    ASSERT_NE(editor, nullptr);
    RecordingEngine::clearCalls();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("Nowa nazwa +1"));
    QTest::keyClick(editor, Qt::Key_Left);
    QTest::keyClick(editor, Qt::Key_Return);
    deliverPosted();
    EXPECT_EQ(rows(0)[0], "Nowa nazwa +1");
    EXPECT_TRUE(calls().empty()) << ::testing::PrintToString(calls());

    // The list moves between rows with Up and Down.
    Form2->ListView1->setCurrentIndex(Form2->ListView1->model()->index(0, 0));
    EXPECT_TRUE(press(Form2->ListView1, Qt::Key_Down).empty());
    EXPECT_EQ(Form2->ListView1->currentIndex().row(), 1);
    EXPECT_TRUE(press(Form2->ListView1, Qt::Key_Up).empty());
    EXPECT_EQ(Form2->ListView1->currentIndex().row(), 0);

    // The bars step with their arrows: the seek bar by a second, the volume bar by its step.
    activate(Form1);
    RecordingEngine::setPosition(40); // in c.mp3, which Ctrl+N opened at 0
    Form1->Timer1Timer();
    EXPECT_EQ(press(Form1->TrackBar1, Qt::Key_Right), Strings{"OdtwarzajOdPozycji(41000)"});
    EXPECT_EQ(press(Form1->TrackBar2, Qt::Key_Left), Strings{"Glosnosc(900)"});
}

TEST_F(Keyboard, SpaceAndEnterPressTheFocusedButtonAndSpacePlaysElsewhere) {
    playingBAt40();
    activate(Form1);
    // Space on the seek bar, which keeps only its arrows, is the player's.
    EXPECT_EQ(press(Form1->TrackBar1, Qt::Key_Space), Strings{"Pause()"});
    EXPECT_EQ(press(Form1->TrackBar1, Qt::Key_Space), Strings{"Play()"});
    // Space and Enter on a focused button press it; on a check box they tick it.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(press(Form1->Button3, key), Strings{"Stop()"});
        const bool visible = Form2->isVisible();
        EXPECT_TRUE(press(Form1->Button6, key).empty());
        EXPECT_NE(Form2->isVisible(), visible);
        const bool ticked = Form1->CheckBox1->isChecked();
        EXPECT_TRUE(press(Form1->CheckBox1, key).empty());
        EXPECT_NE(Form1->CheckBox1->isChecked(), ticked);
        activate(Form1);
    }
    // The same in the playlist window: Enter on "Otwórz Playliste" opens its dialog.
    activate(Form2);
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        dialogs.fileDialogs.clear();
        EXPECT_TRUE(press(Form2->Button2, key).empty());
        EXPECT_EQ(dialogs.fileDialogs.size(), 1u);
    }
}

TEST_F(Keyboard, NothingOpenNothingSeeks) {
    activate(Form1);
    EXPECT_TRUE(press(Form1->Button2, Qt::Key_Right).empty());
    EXPECT_TRUE(press(Form1->Button2, Qt::Key_Left, Qt::ShiftModifier).empty());
}

TEST_F(Keyboard, InfoListsEveryKeyInOneBox) {
    Form1->shortcutsItem->trigger();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].kind, Dialogs::BoxKind::Information);
    EXPECT_EQ(dialogs.boxes[0].caption, QString::fromUtf8("Skróty klawiszowe"));
    const QString text = dialogs.boxes[0].text;
    // The list's keys work in the playlist window, and the box says so.
    const qsizetype listHeading =
        text.indexOf(QString::fromUtf8("\n\nW oknie listy odtwarzania:\n"));
    EXPECT_GT(listHeading, text.indexOf(QStringLiteral("Ctrl+Q")));
    EXPECT_LT(listHeading, text.indexOf(QStringLiteral("Delete")));
    for (const char* line :
         {"Spacja – odtwarza lub wstrzymuje", "→ – przewija o 5 s do przodu",
          "Shift+← – przewija o 30 s do tyłu", "Ctrl+N – następny utwór",
          "Ctrl+Z – cofa zmianę listy", "Q – odtwarza zaznaczone pozycje jako następne",
          "Ctrl+O – otwiera plik", "Ctrl+Q – zamyka odtwarzacz"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line;
    EXPECT_EQ(text.count(QLatin1Char('\n')), 2 + KeyboardShortcuts::KeyCount - 1);
    // In the player window, Ctrl+F shows the list and goes to its find field.
    activate(Form1);
    Form2->hide();
    EXPECT_TRUE(press(Form1->Button2, Qt::Key_F, Qt::ControlModifier).empty());
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_TRUE(EventLoop::runUntil([] { return Form2->filterField->hasFocus(); },
                                    std::chrono::seconds(10)));
    // The actions take their keys from the same table.
    EXPECT_EQ(Form2->undoAction->shortcuts(), KeyboardShortcuts::keys(KeyboardShortcuts::Undo));
    EXPECT_EQ(Form1->Otwrz1->shortcuts(), KeyboardShortcuts::keys(KeyboardShortcuts::Open));
}

} // namespace
