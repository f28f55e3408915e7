// Both windows for someone who uses a screen reader or only the keyboard: every control has a
// name to be read out, and Tab reaches every one of them.
#include "platform/Dialogs.h"
#include "tests/support/Fixtures.h"
#include "tests/support/PlayerWindows.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <set>
#include <vector>

namespace {

class KeyboardAndScreenReader : public PlayerWindows {
protected:
    // The widgets of the window a person works with: buttons, check boxes, bars, lists and text
    // fields, without the parts that belong to another control (a list's header and scroll bars).
    static bool isControl(QWidget* widget) {
        return qobject_cast<QAbstractButton*>(widget) || qobject_cast<QAbstractSlider*>(widget) ||
               qobject_cast<QAbstractItemView*>(widget) || qobject_cast<QLineEdit*>(widget);
    }
    static std::vector<QWidget*> controls(QWidget* window) {
        std::vector<QWidget*> found;
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            if (!isControl(widget) || !widget->isVisibleTo(window))
                continue;
            bool partOfAnother = false;
            for (QWidget* up = widget->parentWidget(); up && up != window; up = up->parentWidget())
                partOfAnother = partOfAnother || isControl(up);
            if (!partOfAnother)
                found.push_back(widget);
        }
        return found;
    }

    static QString spokenName(QWidget* widget) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        return accessible ? accessible->text(QAccessible::Name) : QString();
    }
};

TEST_F(KeyboardAndScreenReader, EveryControlOfBothWindowsHasANameToBeReadOut) {
    for (QWidget* window : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(Form2)}) {
        const std::vector<QWidget*> found = controls(window);
        EXPECT_GE(found.size(), window == Form1 ? 10u : 3u);
        for (QWidget* control : found)
            EXPECT_FALSE(spokenName(control).trimmed().isEmpty())
                << control->metaObject()->className() << " in "
                << window->windowTitle().toStdString();
    }
    // The signs on the buttons say nothing when read out.
    EXPECT_EQ(spokenName(Form1->Button4), QString::fromUtf8("Następny"));
    EXPECT_EQ(spokenName(Form1->Button5), QStringLiteral("Poprzedni"));
    EXPECT_EQ(spokenName(Form1->TrackBar1), QStringLiteral("Pozycja odtwarzania"));
    EXPECT_EQ(spokenName(Form1->TrackBar2), QString::fromUtf8("Głośność"));
    EXPECT_EQ(spokenName(Form2->ListView1), QStringLiteral("Lista odtwarzania"));
    EXPECT_EQ(spokenName(Form2->filterField), QString::fromUtf8("Szukaj na liście"));
    // A caption that changes is read as it changes.
    EXPECT_EQ(spokenName(Form1->Button2), QStringLiteral("Odtwarzaj"));
}

TEST_F(KeyboardAndScreenReader, TabReachesEveryControlOfBothWindows) {
    for (QWidget* window : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(Form2)}) {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << window->windowTitle().toStdString();
        const std::vector<QWidget*> expected = controls(window);
        expected.front()->setFocus(Qt::TabFocusReason);
        std::set<QWidget*> reached;
        for (size_t i = 0; i < 2 * expected.size(); ++i) {
            QWidget* focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr);
            reached.insert(focused);
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        for (QWidget* control : expected)
            EXPECT_TRUE(reached.count(control)) << spokenName(control).toStdString() << " in "
                                                << window->windowTitle().toStdString();
        window->hide();
    }
}

// The bold face and the sign mark the row that plays only for the eye; a screen reader says it.
TEST_F(KeyboardAndScreenReader, TheRowThatPlaysSaysSoWhenReadOut) {
    drop({fixture("tone.mp3"), fixture("tone.wav")});
    doubleClickRow(1);
    deliverPosted();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(Form2->ListView1);
    ASSERT_NE(list, nullptr);
    QAccessibleTableInterface* table = list->tableInterface();
    ASSERT_NE(table, nullptr);
    for (int row : {0, 1}) {
        QAccessibleInterface* name = table->cellAt(row, 0);
        ASSERT_NE(name, nullptr);
        const bool plays = row == 1;
        EXPECT_EQ(name->text(QAccessible::Name).contains(QStringLiteral("teraz gra")), plays)
            << name->text(QAccessible::Name).toStdString();
        EXPECT_TRUE(name->text(QAccessible::Name).startsWith(QStringLiteral("tone")));
        for (int column : {0, 1})
            EXPECT_EQ(table->cellAt(row, column)->text(QAccessible::Description),
                      plays ? QStringLiteral("Teraz gra") : QString())
                << row << " " << column;
    }
}

// A window made of a plain widget would be a filler, which screen readers neither announce nor
// list: the playlist window, and the video window the engine makes of one.
TEST_F(KeyboardAndScreenReader, ThePlaylistAndVideoWindowsAreWindowsNamedByTheirTitles) {
    QWidget video;
    video.setWindowTitle(QStringLiteral("film.avi - Odtwarzacz"));
    QWidget inside(&video);
    QWidget popup(nullptr, Qt::Popup);
    struct Case {
        QWidget* widget;
        QAccessible::Role role;
        QString name;
    };
    const Case cases[] = {
        {Form1, QAccessible::Window, Form1->windowTitle()},
        {Form2, QAccessible::Window, QStringLiteral("Lista odtwarzania")},
        {&video, QAccessible::Window, QStringLiteral("film.avi - Odtwarzacz")},
        {&inside, QAccessible::Client, QString()},
        {&popup, QAccessible::Client, QString()},
    };
    for (const Case& c : cases) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(c.widget);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), c.role) << c.name.toStdString();
        EXPECT_EQ(accessible->text(QAccessible::Name), c.name);
    }
}

} // namespace

namespace {

// What shows only now and then has a name too: the find field's clear button, the progress of
// the lengths being read.
TEST_F(KeyboardAndScreenReader, TheClearButtonAndTheProgressBarHaveNames) {
    Form2->show();
    Form2->filterField->setText(QStringLiteral("abc"));
    const QList<QToolButton*> clear = Form2->filterField->findChildren<QToolButton*>();
    ASSERT_FALSE(clear.isEmpty());
    for (QToolButton* button : clear)
        EXPECT_EQ(spokenName(button), QString::fromUtf8("Wyczyść pole szukania"));
    EXPECT_EQ(spokenName(Form2->ProgressBar1), QString::fromUtf8("Odczytywanie długości"));
}

// The header's column menu is also the list's context menu's "Kolumny", which the Menu key
// opens on the list.
TEST_F(KeyboardAndScreenReader, TheColumnMenuIsReachableFromTheList) {
    QMenu* columns = Form2->ListView1->horizontalHeader()->findChild<QMenu*>();
    ASSERT_NE(columns, nullptr);
    QAction* item = nullptr;
    for (QAction* action : Form2->ListView1->actions())
        if (action->menu() == columns)
            item = action;
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Kolumny"));
    EXPECT_EQ(Form2->ListView1->contextMenuPolicy(), Qt::ActionsContextMenu);
}

// "Skróty klawiszowe", "O programie" and "Autor" are dialogs named by their own titles, not
// alerts named after the program; a text taller than the screen scrolls.
TEST_F(KeyboardAndScreenReader, InformationComesInADialogNamedByItsTitleThatFitsTheScreen) {
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("wiersz %1").arg(i);
    const std::unique_ptr<QDialog> dialog =
        Dialogs::makeInformation(Form1, QString::fromUtf8("Skróty klawiszowe"), lines.join('\n'));
    dialog->show();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(dialog.get());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Dialog);
    EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8("Skróty klawiszowe"));
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(dialog->frameGeometry().height(), room.height());

    for (QAction* item : {Form1->OProgramie1, Form1->Autor1, Form1->shortcutsItem})
        item->trigger();
    ASSERT_EQ(dialogs.boxes.size(), 3u);
    const QString titles[] = {QStringLiteral("O programie"), QStringLiteral("Autor"),
                              QString::fromUtf8("Skróty klawiszowe")};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dialogs.boxes[i].kind, Dialogs::BoxKind::Information);
        EXPECT_EQ(dialogs.boxes[i].caption, titles[i]);
    }
}

} // namespace
