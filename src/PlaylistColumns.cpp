/*
 * Keeps three things in step: the ticks in the header's menu, the stored preferences and the
 * view's hidden columns. A tick only writes the preference; the columns follow when the
 * preferences report a change and showChosen runs.
 */
#include "PlaylistColumns.h"

#include "PlaylistRows.h"
#include "core/Preferences.h"
#include "platform/Guarded.h"

#include <QAction>
#include <QHeaderView>
#include <QTableView>

namespace {

// The first extra column gives 1, the third 1 << 2 = 4, so the columns must keep the order of the
// preference bits. A column before the first extra one must not be passed.
Preferences::ExtraColumn bitOf(int column) {
    return static_cast<Preferences::ExtraColumn>(1 << (column - PlaylistRows::firstExtraColumn));
}

} // namespace

// The view must already have its model: the captions and the header's sections come from it.
PlaylistColumns::PlaylistColumns(QTableView& view, Preferences& preferences)
    : QObject(&view), view_(view), preferences_(preferences),
      menu_(new QMenu(view.horizontalHeader())) {
    QHeaderView* header = view_.horizontalHeader();
    for (int column = PlaylistRows::firstExtraColumn; column < PlaylistRows::ColumnCount;
         ++column) {
        header->setSectionResizeMode(column, QHeaderView::Interactive);
        header->resizeSection(column, extraColumnWidth);
        QAction* choice = menu_->addAction(
            view_.model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
        choice->setCheckable(true);
        choice->setData(column);
        connect(choice, &QAction::toggled, this, guardedSlot([this, column](bool shown) {
                    preferences_.setShown(bitOf(column), shown);
                }));
    }
    // From the keyboard too: the list's own context menu (the Menu key) holds it as a submenu.
    menu_->setTitle(QStringLiteral("Kolumny"));
    auto* separator = new QAction(&view_);
    separator->setSeparator(true);
    view_.addAction(separator);
    view_.addAction(menu_->menuAction());
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(
        header, &QHeaderView::customContextMenuRequested, this,
        guardedSlot([this, header](const QPoint& at) { menu_->popup(header->mapToGlobal(at)); }));
    connect(&preferences_, &Preferences::changed, this, guardedSlot([this] { showChosen(); }));
    // The signal tells of later changes only, so the starting state is applied here.
    showChosen();
}

void PlaylistColumns::showChosen() {
    for (QAction* choice : menu_->actions()) {
        const int column = choice->data().toInt();
        const bool shown = preferences_.shows(bitOf(column));
        // Setting the tick would otherwise emit toggled and write the preference again from within
        // its own notice.
        const QSignalBlocker quiet(choice);
        choice->setChecked(shown);
        view_.setColumnHidden(column, !shown);
    }
}
