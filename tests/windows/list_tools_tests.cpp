// The playlist window's tools for a long list, driven as the user does: finding as you type,
// sorting by a click on a column's header, playing entries next from the context menu and by
// key, undoing and redoing, and tidying away missing files and duplicates.
#include "app/Startup.h"
#include "core/PlayerCore.h"
#include "src/PlaylistRows.h"
#include "tests/support/EventLoop.h"
#include "tests/support/PlayerWindows.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFont>
#include <QHeaderView>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <fstream>

using Strings = std::vector<std::string>;
using namespace std::chrono_literals;

namespace {

FileTags tagged(std::string title, std::string artist) {
    FileTags tags;
    tags.title = std::move(title);
    tags.artist = std::move(artist);
    return tags;
}

class ListTools : public PlayerWindows {
protected:
    // Five songs, a to e, 10 s longer each; b's tags say "Łódź nocą" by Kult, d's "Lody" by
    // Kulturka.
    void fiveSongs() {
        for (int i = 0; i < 5; ++i)
            RecordingEngine::setLength(path(i), 10 * (i + 1));
        RecordingEngine::setTags(path(1), tagged("Łódź nocą", "Kult"));
        RecordingEngine::setTags(path(3), tagged("Lody", "Kulturka"));
        drop({path(0), path(1), path(2), path(3), path(4)});
        showActive();
    }
    static std::string path(int i) {
        return "/m/" + std::string(1, static_cast<char>('a' + i)) + ".mp3";
    }
    // The playlist window shown and active, as the keys need it.
    static void showActive() {
        Form2->show();
        QApplication::setActiveWindow(Form2);
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form2));
    }
    static void typeInFilter(const QString& text) {
        Form2->filterField->setFocus();
        QTest::keyClicks(Form2->filterField, text);
    }
    static void press(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        widget->setFocus();
        QTest::keyClick(widget, key, modifiers);
    }
    static void selectRows(const std::vector<int>& rows) {
        QItemSelectionModel* selection = Form2->ListView1->selectionModel();
        selection->clear();
        for (const int row : rows)
            selection->select(Form2->ListView1->model()->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        selection->setCurrentIndex(Form2->ListView1->model()->index(rows.front(), 0),
                                   QItemSelectionModel::NoUpdate);
    }
    // A right-click on the row and the item of the menu that comes up, chosen with the keys.
    void chooseFromMenu(int row, const QString& caption) {
        QAbstractItemView* list = Form2->ListView1;
        // On an empty list, anywhere in it.
        const QPoint at = row < list->model()->rowCount()
                              ? list->visualRect(list->model()->index(row, 0)).center()
                              : list->viewport()->rect().center();
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, at);
        bool chosen = false;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* action : menu->actions()) {
                if (action->text() == caption && action->isEnabled()) {
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    chosen = true;
                    return;
                }
            }
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &event);
        deliverPosted();
        EXPECT_TRUE(chosen) << "no " << caption.toStdString() << " in the menu";
        showActive(); // as the desktop gives the window back its keys once the menu is gone
    }
    // A click on the column's header, and the sort it starts come in.
    static void clickHeader(int column) {
        QHeaderView* header = Form2->ListView1->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        EXPECT_TRUE(EventLoop::runUntil([] { return !core().sorter.busy(); }, 30s));
    }
    static bool marked(int row) {
        const QModelIndex index = Form2->ListView1->model()->index(row, 0);
        return index.data(Qt::FontRole).value<QFont>().bold();
    }
    static std::string loaded(const Strings& calls) {
        for (const std::string& call : calls)
            if (call.starts_with("Laduj("))
                return call.substr(6, call.size() - 7);
        return "(nothing)";
    }
    static PlayerCore& core() { return Startup::playerCore(); }
};

TEST_F(ListTools, TypingFiltersTheRowsEnterPlaysTheFirstAndEscShowsAllAgain) {
    fiveSongs();
    typeInFilter(QString::fromUtf8("LODZ"));
    EXPECT_EQ(rows(0), Strings{"b.mp3"});
    EXPECT_EQ(Form2->Label2->text(), "1 / 5");
    Form2->filterField->clear();
    typeInFilter(QStringLiteral("kult"));
    EXPECT_EQ(rows(0), (Strings{"b.mp3", "d.mp3"}));
    EXPECT_EQ(Form2->Label2->text(), "2 / 5");
    typeInFilter(QStringLiteral("ur"));
    EXPECT_EQ(rows(0), Strings{"d.mp3"});

    QTest::keyClick(Form2->filterField, Qt::Key_Return);
    deliverPosted();
    EXPECT_EQ(loaded(calls()), path(3));
    EXPECT_EQ(stan, StanOdtwarzanie);
    EXPECT_EQ(Form2->filterField->text(), "kultur"); // the field keeps what was typed

    QTest::keyClick(Form2->filterField, Qt::Key_Escape);
    EXPECT_EQ(Form2->filterField->text(), "");
    EXPECT_EQ(rows(0).size(), 5u);
    EXPECT_EQ(Form2->Label2->text(), "5");
    // Once more, and the list takes the keys.
    QTest::keyClick(Form2->filterField, Qt::Key_Escape);
    EXPECT_TRUE(Form2->ListView1->hasFocus());
    // Ctrl+F takes them back to the field.
    QTest::keyClick(Form2->ListView1, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(Form2->filterField->hasFocus());
}

TEST_F(ListTools, OnTheFilteredRowsClicksDeleteAndTheMarkGoToTheirOwnEntries) {
    fiveSongs();
    typeInFilter(QStringLiteral("kult"));
    doubleClickRow(1); // Lody: d
    EXPECT_EQ(loaded(calls()), path(3));
    EXPECT_TRUE(marked(1));
    EXPECT_FALSE(marked(0));
    // Next still walks the whole list: e comes after d, though the filter hides it.
    RecordingEngine::clearCalls();
    Form1->Button4Click();
    EXPECT_EQ(loaded(calls()), path(4));
    EXPECT_FALSE(marked(1));

    selectRows({0}); // Łódź: b
    press(Form2->ListView1, Qt::Key_Delete);
    EXPECT_EQ(core().playlist.paths(), (Strings{path(0), path(2), path(3), path(4)}));
    EXPECT_EQ(rows(0), Strings{"d.mp3"});
    EXPECT_EQ(Form2->Label2->text(), "1 / 4");
}

TEST_F(ListTools, AClickOnAHeaderSortsASecondReversesAndWhatPlaysStaysCurrent) {
    fiveSongs();
    Startup::playerCore().preferences.setShown(Preferences::TitleColumn, true);
    doubleClickRow(2); // c, no title
    clickHeader(PlaylistRows::TitleColumn);
    EXPECT_EQ(rows(0), (Strings{"d.mp3", "b.mp3", "a.mp3", "c.mp3", "e.mp3"}));
    EXPECT_EQ(rows(PlaylistRows::TitleColumn), (Strings{"Lody", "Łódź nocą", "", "", ""}));
    EXPECT_TRUE(marked(3));
    EXPECT_EQ(core().playlist.at(indeks), path(2));
    clickHeader(PlaylistRows::TitleColumn);
    EXPECT_EQ(rows(0), (Strings{"b.mp3", "d.mp3", "a.mp3", "c.mp3", "e.mp3"}));
    clickHeader(PlaylistRows::LengthColumn);
    EXPECT_EQ(rows(1), (Strings{"0:00:10", "0:00:20", "0:00:30", "0:00:40", "0:00:50"}));
    clickHeader(PlaylistRows::LengthColumn);
    EXPECT_EQ(rows(1), (Strings{"0:00:50", "0:00:40", "0:00:30", "0:00:20", "0:00:10"}));
    QHeaderView* header = Form2->ListView1->horizontalHeader();
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), PlaylistRows::LengthColumn);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // Next follows the order shown: after c (the middle) comes b.
    RecordingEngine::clearCalls();
    Form1->Button4Click();
    EXPECT_EQ(loaded(calls()), path(1));
    // Undone, the list is no longer sorted as the header said.
    core().edits.undo();
    EXPECT_FALSE(header->isSortIndicatorShown());
    EXPECT_EQ(rows(1), (Strings{"0:00:10", "0:00:20", "0:00:30", "0:00:40", "0:00:50"}));
}

TEST_F(ListTools, EntriesPlayNextFromTheMenuAndByKeyShowingTheirPlaceInTheQueue) {
    fiveSongs();
    doubleClickRow(0);
    chooseFromMenu(4, QString::fromUtf8("Odtwórz jako następny"));
    selectRows({2});
    press(Form2->ListView1, Qt::Key_Q);
    EXPECT_EQ(rows(0), (Strings{"a.mp3", "b.mp3", "[2] c.mp3", "d.mp3", "[1] e.mp3"}));
    EXPECT_EQ(RecordingEngine::announced().back(), path(4)); // follows without a gap

    RecordingEngine::clearCalls();
    RecordingEngine::postNotice(MCI_NOTIFY_SUCCESSFUL);
    deliverPosted();
    EXPECT_EQ(loaded(calls()), path(4));
    EXPECT_EQ(rows(0)[2], "[1] c.mp3");
    chooseFromMenu(2, QString::fromUtf8("Usuń z kolejki"));
    EXPECT_EQ(rows(0)[2], "c.mp3");
    // With the queue played, the list goes on from where it was: b after a.
    RecordingEngine::clearCalls();
    RecordingEngine::postNotice(MCI_NOTIFY_SUCCESSFUL);
    deliverPosted();
    EXPECT_EQ(loaded(calls()), path(1));
}

TEST_F(ListTools, CtrlZUndoesAndCtrlShiftZRedoesRemovalsAndAClear) {
    fiveSongs();
    selectRows({1, 3});
    press(Form2->ListView1, Qt::Key_Delete);
    EXPECT_EQ(rows(0), (Strings{"a.mp3", "c.mp3", "e.mp3"}));
    press(Form2->ListView1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(rows(0), (Strings{"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3"}));
    EXPECT_EQ(Form2->Label4->text(), "0:02:30"); // the lengths came back with them
    press(Form2->ListView1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(rows(0), (Strings{"a.mp3", "c.mp3", "e.mp3"}));

    chooseFromMenu(0, QString::fromUtf8("Wyczyść listę"));
    EXPECT_TRUE(rows(0).empty());
    chooseFromMenu(0, QString::fromUtf8("Cofnij"));
    EXPECT_EQ(rows(0), (Strings{"a.mp3", "c.mp3", "e.mp3"}));
    EXPECT_EQ(Form2->Label2->text(), "3");

    // In the filter field the keys undo the typing, not the list.
    typeInFilter(QStringLiteral("xyz"));
    QTest::keyClick(Form2->filterField, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(Form2->filterField->text(), "xyz");
    EXPECT_EQ(core().playlist.size(), 3);
    // With nothing more to undo, the menu's item is off.
    press(Form2->ListView1, Qt::Key_Z, Qt::ControlModifier);
    press(Form2->ListView1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(core().playlist.size(), 0); // the drop itself, undone
    EXPECT_FALSE(Form2->undoAction->isEnabled());
    EXPECT_TRUE(Form2->redoAction->isEnabled());
}

TEST_F(ListTools, TheMenuTidiesAwayMissingFilesAndDuplicatesAndSaysHowMany) {
    // Whether a file is missing is asked of the disk when the user asks.
    QTemporaryDir folder;
    const auto inFolder = [&](const char* name) { return folder.filePath(name).toStdString(); };
    const std::string a = inFolder("a.mp3"), b = inFolder("b.mp3"), gone = inFolder("nie-ma.mp3");
    std::ofstream(a) << "x";
    std::ofstream(b) << "x";
    RecordingEngine::setLength(gone, -2);
    RecordingEngine::setLength(a, 5);
    RecordingEngine::setLength(b, 5);
    drop({a, gone, a, gone, a, b});
    showActive();
    chooseFromMenu(0, QString::fromUtf8("Usuń duplikaty"));
    EXPECT_EQ(rows(0), (Strings{"a.mp3", "nie-ma.mp3", "b.mp3"}));
    // Enter on a find that shows only the missing entry plays nothing else and says why.
    ASSERT_TRUE(EventLoop::runUntil(
        [] { return core().playlist.file(1).state == LengthState::Missing; }, 30s));
    typeInFilter(QStringLiteral("nie-ma"));
    press(Form2->filterField, Qt::Key_Return);
    EXPECT_EQ(core().player.playingEntry(), -1);
    press(Form2->filterField, Qt::Key_Escape);
    // Moved away while the player runs: it goes too.
    ASSERT_EQ(std::remove(b.c_str()), 0);
    chooseFromMenu(0, QString::fromUtf8("Usuń brakujące pliki"));
    ASSERT_TRUE(EventLoop::runUntil([this] { return dialogs.boxes.size() == 3; }, 30s));
    EXPECT_EQ(rows(0), Strings{"a.mp3"});
    chooseFromMenu(0, QString::fromUtf8("Usuń brakujące pliki"));
    ASSERT_TRUE(EventLoop::runUntil([this] { return dialogs.boxes.size() == 4; }, 30s));
    EXPECT_EQ(dialogs.boxes[0].text, QString::fromUtf8("Usunięto z listy 3 powtórzone pozycje."));
    EXPECT_EQ(dialogs.boxes[1].text, QString::fromUtf8("Nie można odtworzyć „%1”: nie ma już tego "
                                                       "pliku. Został przeniesiony albo usunięty.")
                                         .arg(QString::fromStdString(gone)));
    EXPECT_EQ(dialogs.boxes[2].text,
              QString::fromUtf8("Usunięto z listy 2 pozycje, których plików nie ma."));
    EXPECT_EQ(dialogs.boxes[3].text,
              QString::fromUtf8("Na liście nie ma pozycji, których plików brakuje."));
}

} // namespace
