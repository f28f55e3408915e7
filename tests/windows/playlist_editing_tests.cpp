// Shaping the list: removing, clearing, reordering; the entry that plays marked and shown.
#include "app/Startup.h"
#include "core/PlayerCore.h"
#include "tests/support/PlayerWindows.h"

#include <QApplication>
#include <QBrush>
#include <QFont>
#include <QMimeData>
#include <QPalette>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

using Strings = std::vector<std::string>;

namespace {

// Edits the list through the playlist window's own widgets and model, then checks that the rows,
// the count and total labels, the player's playing entry and the engine's call log still agree.
// Most tests start from fiveEntriesPlayingC() or dropTwoHundred(); the first leaves the call log
// empty, so later entries come from the edit under test. The edits change row numbers, so the
// playing entry is followed by its new position rather than its old one. Clicks and keys are
// followed by deliverPosted() where queued work has to finish before the checks.
class PlaylistEditing : public PlayerWindows {
protected:
    // a to e in the list, each 10 s longer than the one before; c plays and is current.
    void fiveEntriesPlayingC() {
        // Lengths of 10, 20, 30, 40 and 50 s add up to 150 s, shown as 0:02:30; the totals in the
        // tests are this less what was removed.
        for (int i = 0; i < 5; ++i)
            RecordingEngine::setLength(path(i), 10 * (i + 1));
        drop({path(0), path(1), path(2), path(3), path(4)});
        Form2->show();
        doubleClickRow(2);
        RecordingEngine::clearCalls();
    }
    static std::string path(int i) {
        // 0 gives /m/a.mp3, 4 gives /m/e.mp3; rows(0) shows just the file name.
        return "/m/" + std::string(1, static_cast<char>('a' + i)) + ".mp3";
    }
    // Works on the selection model directly, so no mouse event reaches the list and the player
    // does not see it as the user working there. Clearing first means that only the given rows are
    // selected.
    void select(const std::vector<int>& rows) {
        QItemSelectionModel* selection = Form2->ListView1->selectionModel();
        selection->clear();
        for (const int row : rows)
            selection->select(Form2->ListView1->model()->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // utwor0.mp3 to utwor199.mp3, far more than the window shows at once.
    void dropTwoHundred() {
        std::vector<std::string> paths;
        for (int i = 0; i < 200; ++i)
            paths.push_back("/m/utwor" + std::to_string(i) + ".mp3");
        drop(paths);
        Form2->show();
    }
    void clickRow(int row) {
        QAbstractItemView* list = Form2->ListView1;
        // The rectangle is in viewport coordinates, so the row has to be scrolled into view
        // already or the click misses it.
        const QRect place = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
        deliverPosted();
    }
    // The key goes to the list and acts on the selected rows, so a test has to select or click
    // them first.
    void pressDelete() {
        Form2->ListView1->setFocus();
        QTest::keyClick(Form2->ListView1, Qt::Key_Delete);
        deliverPosted();
    }
    static Player& player() { return Startup::playerCore().player; }
    // Both signs are needed, bold text and an icon in the first column. A row without a font of
    // its own gives a default QFont, which is not bold.
    static bool marked(int row) {
        const QModelIndex index = Form2->ListView1->model()->index(row, 0);
        return index.data(Qt::FontRole).value<QFont>().bold() &&
               !index.data(Qt::DecorationRole).isNull();
    }
};

TEST_F(PlaylistEditing, RemovalKeepsListRowsCountTotalAndCurrentEntryInStep) {
    struct Case {
        std::vector<int> removed;
        Strings rows;
        std::string total;
        int playing; // -1: what played left the list and was closed
        std::string next;
    };
    // Removing row 2 takes 30 s from 150 and leaves 0:02:00, and Next then goes to d.mp3, which
    // followed the removed c.mp3. Removing rows 0 and 1 also takes 30 s, but c.mp3 plays on and
    // moves from 2 to 0. Removing 0, 2 and 4 leaves 20 and 40 s, 0:01:00, and Next still finds
    // d.mp3.
    const Case cases[] = {
        {{2}, {"a.mp3", "b.mp3", "d.mp3", "e.mp3"}, "0:02:00", -1, "/m/d.mp3"},
        {{0, 1}, {"c.mp3", "d.mp3", "e.mp3"}, "0:02:00", 0, "/m/d.mp3"},
        {{3}, {"a.mp3", "b.mp3", "c.mp3", "e.mp3"}, "0:01:50", 2, "/m/e.mp3"},
        {{0, 2, 4}, {"b.mp3", "d.mp3"}, "0:01:00", -1, "/m/d.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.removed));
        TearDown();
        SetUp();
        fiveEntriesPlayingC();
        select(c.removed);
        pressDelete();
        EXPECT_EQ(rows(0), c.rows);
        EXPECT_EQ(Form1->lista.paths().size(), c.rows.size());
        EXPECT_EQ(Form2->Label2->text().toStdString(), std::to_string(c.rows.size()));
        EXPECT_EQ(Form2->Label4->text().toStdString(), c.total);
        EXPECT_EQ(player().playingEntry(), c.playing);
        if (c.playing >= 0) {
            EXPECT_TRUE(calls().empty()) << "what plays goes on";
        } else {
            EXPECT_EQ(calls(), Strings{"Zamknij()"});
            EXPECT_EQ(stan, 0);
            EXPECT_EQ(caption(), "Odtwarzaj");
            // The close made by the removal would otherwise stand first and shift the load away
            // from calls()[1].
            RecordingEngine::clearCalls();
        }
        QTest::mouseClick(Form1->Button4, Qt::LeftButton);
        // Stops the test here rather than reading past the end of a shorter log.
        ASSERT_GE(calls().size(), 2u);
        EXPECT_EQ(calls()[1], "Laduj(" + c.next + ")");
    }
}

TEST_F(PlaylistEditing, ClearingAskedForOnALongListEmptiesItAndClosesWhatPlayed) {
    fiveEntriesPlayingC();
    Form2->Wyczylist1->trigger(); // short: no question
    EXPECT_TRUE(Form1->lista.empty());
    EXPECT_EQ(Form2->Label2->text(), "0");
    EXPECT_EQ(Form2->Label4->text(), "0:00:00");
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(calls(), Strings{"Zamknij()"});

    // The shortest list that brings up the question. The same path repeated is enough, since equal
    // entries are kept apart.
    std::vector<std::string> many(TForm2::askBeforeClearingFrom, "/m/a.mp3");
    drop(many);
    // The first trigger is answered no and must leave the list whole, the second yes and empties
    // it; each asks once, so there are two boxes.
    dialogs.questionAnswers = {false, true};
    Form2->Wyczylist1->trigger();
    EXPECT_EQ(Form1->lista.size(), TForm2::askBeforeClearingFrom);
    Form2->Wyczylist1->trigger();
    EXPECT_TRUE(Form1->lista.empty());
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[0].kind, Dialogs::BoxKind::Question);
}

TEST_F(PlaylistEditing, DraggingRowsMovesThemAndTheCurrentEntryStaysCurrent) {
    fiveEntriesPlayingC();
    QAbstractItemModel* model = Form2->ListView1->model();
    // mimeData() hands its object to the caller, so the unique_ptr deletes it. Rows 2 and 4
    // dropped before row 0 keep their own order: c, e, then a, b, d.
    std::unique_ptr<QMimeData> dragged(model->mimeData({model->index(2, 0), model->index(4, 0)}));
    model->dropMimeData(dragged.get(), Qt::MoveAction, 0, 0, {});
    EXPECT_EQ(rows(0), (Strings{"c.mp3", "e.mp3", "a.mp3", "b.mp3", "d.mp3"}));
    // c.mp3 went from 2 to 0 and must still be the playing entry there, so that Next below goes to
    // e.mp3 at 1.
    EXPECT_EQ(player().playingEntry(), 0);
    EXPECT_TRUE(marked(0));
    EXPECT_EQ(Form2->Label4->text(), "0:02:30");
    QTest::mouseClick(Form1->Button4, Qt::LeftButton);
    EXPECT_EQ(calls()[1], "Laduj(/m/e.mp3)");
}

TEST_F(PlaylistEditing, TheEntryThatPlaysIsMarkedAndShownWithoutTakingTheSelection) {
    dropTwoHundred();
    Form1->CheckBox1->setChecked(true);
    QTest::mouseClick(Form1->Button2, Qt::LeftButton); // the list starts, untouched
    select({5});
    // Starting from entry 0, 150 clicks lead to entry 150. Nobody has clicked in the list, so it
    // may scroll to show that row; the selection of row 5 came from code.
    for (int i = 0; i < 150; ++i)
        QTest::mouseClick(Form1->Button4, Qt::LeftButton);
    EXPECT_TRUE(marked(150));
    EXPECT_FALSE(marked(0));
    const QRect shown = Form2->ListView1->visualRect(Form2->ListView1->model()->index(150, 0));
    EXPECT_TRUE(Form2->ListView1->viewport()->rect().intersects(shown));
    // The file name has twelve characters, and the thirteenth is the space after it; the label
    // goes on with more text.
    EXPECT_EQ(Form1->Label1->text().left(13), QStringLiteral("utwor150.mp3 "));
    EXPECT_EQ(Form1->windowTitle(), "Odtwarzacz - MCI");
}

TEST_F(PlaylistEditing, DeleteRemovesThePickedRowWhileTheListPlaysOn) {
    for (int i = 0; i < 4; ++i)
        RecordingEngine::setLength(path(i), 2);
    drop({path(0), path(1), path(2), path(3)});
    doubleClickRow(0);
    // Picks d.mp3 while a.mp3 plays. When b.mp3 takes over, the selection must stay on row 3, or
    // Delete would remove the playing entry instead.
    clickRow(3);
    RecordingEngine::postNotice(MCI_NOTIFY_SUCCESSFUL); // a.mp3 played to its end
    deliverPosted();
    ASSERT_EQ(player().playingEntry(), 1);
    EXPECT_TRUE(marked(1));
    pressDelete();
    EXPECT_EQ(rows(0), (Strings{"a.mp3", "b.mp3", "c.mp3"}));
    // The removed row lay after the playing one, so its position stays 1.
    EXPECT_EQ(player().playingEntry(), 1);
}

TEST_F(PlaylistEditing, PlaybackDoesNotScrollTheListTheUserWorksIn) {
    dropTwoHundred();
    doubleClickRow(0);
    // Clicking in the list marks it as in use. From here on the mark may move far out of view, to
    // 150 and then 151, but the scroll bar has to keep its value.
    clickRow(2);
    QScrollBar* const bar = Form2->ListView1->verticalScrollBar();
    const int before = bar->value();
    player().playEntry(150); // as a D-Bus call or a second start would
    deliverPosted();
    EXPECT_TRUE(marked(150));
    EXPECT_EQ(bar->value(), before);
    RecordingEngine::postNotice(MCI_NOTIFY_SUCCESSFUL);
    deliverPosted();
    EXPECT_TRUE(marked(151));
    EXPECT_EQ(bar->value(), before);
}

TEST_F(PlaylistEditing, RandomPlaybackMarksWhatItPicks) {
    fiveEntriesPlayingC();
    Form1->CheckBox2->setChecked(true);
    for (int i = 0; i < 10; ++i) {
        QTest::mouseClick(Form1->Button4, Qt::LeftButton);
        // Random play leaves indeks alone, so the drawn entry is read from the player. Exactly
        // that row may carry the mark, which also shows that the mark of the round before was
        // taken away.
        const int playing = player().playingEntry();
        ASSERT_GE(playing, 0);
        for (int row = 0; row < 5; ++row)
            EXPECT_EQ(marked(row), row == playing);
        EXPECT_EQ(calls()[1], "Laduj(" + path(playing) + ")");
        RecordingEngine::clearCalls();
    }
}

TEST_F(PlaylistEditing, MissingAndUnreadableFilesAreShownAsSuchNeverDropped) {
    // The recorder's -2 shows as a missing file and -1 as an unreadable one. Neither may enter the
    // total, which is just the 7 s of the good file.
    RecordingEngine::setLength("/m/nie-ma.mp3", -2);
    RecordingEngine::setLength("/m/zepsuty.mp3", -1);
    RecordingEngine::setLength("/m/dobry.mp3", 7);
    drop({"/m/nie-ma.mp3", "/m/zepsuty.mp3", "/m/dobry.mp3"});
    EXPECT_EQ(rows(1), (Strings{"brak pliku", "nieczytelny", "0:00:07"}));
    const QAbstractItemModel* model = Form2->ListView1->model();
    const QModelIndex missing = model->index(0, 0);
    EXPECT_EQ(missing.data(Qt::ForegroundRole).value<QBrush>().color(),
              QPalette().color(QPalette::Disabled, QPalette::Text));
    EXPECT_TRUE(missing.data(Qt::ToolTipRole).toString().startsWith("Nie ma tego pliku"));
    // No colour of its own, so the view draws a readable entry in its normal text colour.
    EXPECT_TRUE(model->index(2, 0).data(Qt::ForegroundRole).isNull());
    EXPECT_EQ(Form2->Label4->text(), "0:00:07");
}

TEST_F(PlaylistEditing, EnterPlaysTheEntryUnderTheFocusMark) {
    fiveEntriesPlayingC();
    Form2->ListView1->setFocus();
    // Moves the focus mark from the playing c.mp3 to e.mp3, so Enter must go by the mark and not
    // by what plays.
    Form2->ListView1->setCurrentIndex(Form2->ListView1->model()->index(4, 0));
    QTest::keyClick(Form2->ListView1, Qt::Key_Return);
    deliverPosted();
    EXPECT_EQ(calls()[1], "Laduj(/m/e.mp3)");
    EXPECT_EQ(indeks, 4);
}

TEST_F(PlaylistEditing, WindowsAreMovedOntoTheScreenAndLabelsNeverOverlap) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Only about 100 pixels would lie on the screen; showing the window has to bring the whole of
    // it inside the available area.
    Form2->move(area.right() - 100, area.top() + 96);
    Form2->show();
    EXPECT_TRUE(area.contains(Form2->geometry())) << Form2->x() << "," << Form2->y();

    // Gives the count label three digits, so the overlap check below runs with wider text.
    drop(std::vector<std::string>(500, "/m/a.mp3"));
    Form2->resize(250, 180);
    // Lets the resize and layout events run, as the geometry read below would otherwise be out of
    // date.
    QApplication::processEvents();
    EXPECT_GE(Form2->width(), Form2->minimumWidth());
    // QRect::right() is the last column inside the rectangle, so strictly less means that no pixel
    // column is shared.
    EXPECT_LT(Form2->Label2->geometry().right(), Form2->Label3->geometry().left());
    EXPECT_LT(Form2->Button1->geometry().right(), Form2->Button2->geometry().left());
}

} // namespace
