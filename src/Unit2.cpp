/*
 * Joins the playlist window's widgets to the core: clicks, keys and typed text become calls on the
 * core's edits, player, sorter and loader, and the core's signals come back to refresh the labels,
 * the sort mark and the scroll position. Rows and entries are different numbers while the filter
 * hides something, so a row goes through rows_->entryAt before it reaches the core, and an entry
 * goes through filter_.rowOf before it reaches the view. The constructor connects the signals
 * first and then paints what the core already holds. Saving runs within the click, while loading
 * and dropped files report later through signals.
 */
#include "Unit2.h"

#include "ButtonKeys.h"
#include "KeptKeys.h"
#include "PlayerKeys.h"
#include "PlaylistColumns.h"
#include "PlaylistRows.h"
#include "ScreenFit.h"
#include "core/PlayerCore.h"
#include "core/PlayerState.h"
#include "core/formats/PlaylistFile.h"
#include "core/formats/PlaylistFormat.h"
#include "engine/MediaEngine.h"
#include "files/FileError.h"
#include "messages/Messages.h"
#include "platform/Dialogs.h"
#include "platform/DropHandles.h"
#include "platform/Guarded.h"
#include "platform/ShellDrop.h"
#include "platform/WindowHandles.h"
#include "text/AsciiCase.h"
#include "text/MediaKinds.h"
#include "text/PathText.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <utility>

TForm2* Form2 = nullptr;

namespace {

// savesAsM3u8 looks for "m3u8" in the filter text the dialog hands back, so the second filter must
// keep that word and the first must stay without it.
const char* const saveFilter = "Playlista (*.pls);;Playlista M3U8 (*.m3u8)";
QString loadFilter() {
    return QString::fromUtf8("Pliki Playlisty (%1);;Wszystkie pliki (*)")
        .arg(QString::fromUtf8(MediaKinds::namePatterns(MediaKinds::Group::Playlists)));
}

} // namespace

// Members are initialised in the order the class declares them, so filter_ exists before
// PlaylistRows is given a reference to it. Swapping the two in the header would hand the model an
// object not yet built.
TForm2::TForm2(PlayerCore& core)
    : core_(core), filter_(core.playlist), rows_(new PlaylistRows(core, filter_, this)) {
    // The view gets its selection model along with its model, so this has to come before
    // showCoreAsItStands, which may select a row through it.
    ListView1->setModel(rows_);
    fitColumns();
    columns_ = new PlaylistColumns(*ListView1, core.preferences);
    connect(Button1, &QPushButton::clicked, this, guardedSlot([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, guardedSlot([this] { Button2Click(); }));
    connect(ListView1, &QTableView::doubleClicked, this,
            guardedSlot([this](const QModelIndex& index) { ListView1DblClick(index.row()); }));
    connect(Usu1, &QAction::triggered, this, guardedSlot([this] { Usu1Click(); }));
    connect(Wyczylist1, &QAction::triggered, this, guardedSlot([this] { Wyczylist1Click(); }));
    connectListActions();
    new PlayerKeys(*this, core.player);
    new ButtonKeys(*this);
    new KeptKeys(*ListView1, {Qt::Key_Up, Qt::Key_Down});
    // All four filters lead to eventFilter, which tells the objects apart by pointer. The list,
    // its viewport and its scroll bar are separate objects: keys go to the list, presses on rows
    // to the viewport, and drags of the bar to the bar.
    filterField->installEventFilter(this);
    ListView1->installEventFilter(this);
    ListView1->viewport()->installEventFilter(this);
    ListView1->verticalScrollBar()->installEventFilter(this);
    ApplicationEvents1->OnMessage = [this](MSG& msg, bool& handled) {
        ApplicationEvents1Message(msg, handled);
    };
    followCore();
    showCoreAsItStands();
    DragAcceptFiles(WindowHandles::handleOf(ListView1), 1);
}

// Withdraws the registrations made in the constructor and in takeDropsOn; 0 as the second argument
// ends what 1 began.
TForm2::~TForm2() {
    DragAcceptFiles(WindowHandles::handleOf(ListView1), 0);
    for (const HWND target : dropTargets_)
        DragAcceptFiles(target, 0);
}

void TForm2::takeDropsOn(QWidget& window) {
    // Every WM_DROPFILES comes to this window's hook, whichever window it was posted to.
    const HWND target = WindowHandles::handleOf(&window);
    DragAcceptFiles(target, 1);
    // Kept so that the destructor can end the registration.
    dropTargets_.push_back(target);
}

void TForm2::connectListActions() {
    // Wraps each handler in guardedSlot, so an action added below gets the same treatment as the
    // buttons connected in the constructor.
    const auto on = [this](QAction* action, auto handler) {
        connect(action, &QAction::triggered, this, guardedSlot(std::move(handler)));
    };
    on(playNextAction, [this] { playNextClick(); });
    on(unqueueAction, [this] { unqueueClick(); });
    on(removeMissingAction, [this] { removeMissingClick(); });
    on(removeDuplicatesAction, [this] { removeDuplicatesClick(); });
    on(undoAction, [this] { core_.edits.undo(); });
    on(redoAction, [this] { core_.edits.redo(); });
    on(findAction, [this] { findInList(); });
    connect(&core_.edits, &EditHistory::changed, this,
            guardedSlot([this] { showWhatCanBeUndone(); }));
    // The changed signal tells of later changes alone, so the two actions need their first state
    // set here.
    showWhatCanBeUndone();
    QHeaderView* header = ListView1->horizontalHeader();
    header->setSectionsClickable(true);
    connect(header, &QHeaderView::sectionClicked, this,
            guardedSlot([this](int column) { sortByColumn(column); }));
    // textChanged also fires when the program alters the text, so clearing the field on Esc
    // reaches the filter by this same path.
    connect(filterField, &QLineEdit::textChanged, this,
            guardedSlot([this](const QString& text) { filterTyped(text); }));
    connect(filterField, &QLineEdit::returnPressed, this,
            guardedSlot([this] { playFirstMatch(); }));
}

void TForm2::followCore() {
    connect(&core_.playlist, &Playlist::entriesInserted, this,
            guardedSlot([this](int first, int count) { DodajWiersz(first, count); }));
    connect(&core_.playlist, &Playlist::entriesReset, this, guardedSlot([this] { PokazIlosc(); }));
    connect(&core_.sorter, &ListSorter::sortedByChanged, this,
            guardedSlot([this] { showSortOrder(); }));
    connect(&core_.missing, &MissingFiles::removed, this,
            guardedSlot([](int count) { Dialogs::messageBox(Messages::missingRemoved(count)); }));
    connect(&filter_, &PlaylistFilter::rowsReset, this, guardedSlot([this] { PokazIlosc(); }));
    connect(&core_.playlist, &Playlist::totalChanged, this,
            guardedSlot([this] { PokazCzasTrwania(); }));
    connect(&core_.lengths, &LengthReader::progress, this,
            guardedSlot([this](int done, int asked) { showLengthsRead(done, asked); }));
    connect(&core_.player, &Player::playingEntryChanged, this,
            guardedSlot([this](int entry) { showPlaying(entry); }));
    connect(&core_.playlistFiles, &PlaylistLoader::loaded, this,
            guardedSlot([this](const std::string& path, const PlaylistContents& contents) {
                PokazWczytanie(path, contents);
            }));
    connect(&core_.playlistFiles, &PlaylistLoader::failed, this,
            guardedSlot([this](const std::string& path, const FileError& error) {
                PokazBladWczytania(path, error);
            }));
    connect(&core_.drops, &DropIntake::sorted, this,
            guardedSlot([](const DroppedFiles::Sorted& drop) { showDropOutcome(drop); }));
}

// The window is made after the start has filled the core: it shows what is there already. An
// empty list keeps the labels as they are made.
void TForm2::showCoreAsItStands() {
    if (core_.playlist.empty())
        return;
    PokazIlosc();
    PokazCzasTrwania();
    showLengthsRead(core_.lengths.done(), core_.lengths.asked());
    if (stan != StanNicNieOtwarto)
        ZaznaczWiersz(indeks);
    showPlaying(core_.player.playingEntry());
}

void TForm2::showPlaying(int entry) {
    // Scrolled into view, without touching the selection or the keyboard focus; but never while
    // the user works in the list, so that the row about to be clicked stays under the pointer.
    if (userWorksInTheList())
        return;
    // An entry hidden by the filter has no row. The upper bound matters too: within a notice the
    // filter may already count more rows than the model has announced, and an index past the
    // model's count would be invalid.
    const int row = filter_.rowOf(entry);
    if (row >= 0 && row < rows_->rowCount())
        ListView1->scrollTo(rows_->index(row, 0));
}

bool TForm2::userWorksInTheList() const {
    // The validity check comes first because the timer has not started until the first touch. With
    // a limit of 10000 ms, a track change 4 seconds after a turn of the wheel leaves the list
    // where it is; one 12 seconds after it may scroll.
    return lastTouched_.isValid() && !lastTouched_.hasExpired(quietBeforeFollowingPlaybackMs);
}

// Counts deliberate input alone. Mouse moves, repaints and focus changes also pass through the
// filter, and counting them would keep the list from following playback.
bool TForm2::touchesTheList(const QObject* watched, const QEvent* event) const {
    if (watched != ListView1 && watched != ListView1->viewport() &&
        watched != ListView1->verticalScrollBar())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
        return true;
    default:
        return false;
    }
}

void TForm2::showEvent(QShowEvent* event) {
    TForm2Layout::showEvent(event);
    ScreenFit::keepOnScreen(this);
}

// Sees events before the widgets they are meant for. Returning true ends the event here; anything
// not consumed goes on to the base class and then to its widget.
bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    if (watched == filterField && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Esc shows the whole list again; once more, and the list takes the keys.
        if (filterField->text().isEmpty())
            ListView1->setFocus(Qt::ShortcutFocusReason);
        // Sends an empty text through textChanged to filterTyped, which is what brings the hidden
        // rows back. On a field that is already empty it changes nothing, so that second Esc just
        // moves the focus.
        filterField->clear();
        return true;
    }
    if (touchesTheList(watched, event))
        lastTouched_.start();
    // Has to happen before the view handles the press, since the view consults its edit triggers
    // while doing so. The second press of a double-click arrives as MouseButtonDblClick and does
    // not come this way.
    if (watched == ListView1->viewport() && event->type() == QEvent::MouseButtonPress)
        allowRenameByThisClick(*static_cast<QMouseEvent*>(event));
    if (watched == ListView1 && event->type() == QEvent::KeyPress) {
        lastClickedRow_ = -1; // the keys may have moved the selection since
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The Enter that ends a rename comes here from the editor after it; it keeps the name
        // typed and plays nothing.
        const bool renaming = ListView1->indexWidget(ListView1->currentIndex()) != nullptr;
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !renaming) {
            // Enter plays the entry under the focus mark, as a double-click does.
            const QModelIndex current = ListView1->currentIndex();
            guarded([&] { ListView1DblClick(current.isValid() ? current.row() : -1); });
            return true;
        }
    }
    return TForm2Layout::eventFilter(watched, event);
}

void TForm2::allowRenameByThisClick(const QMouseEvent& press) {
    // A click on a selected row renames it only when the user's own click before it picked that
    // row: a row selected by Ctrl+A, the keys or the last run is not renamed by the first click
    // on it. The view itself waits out a double-click before it opens the editor.
    const int row = ListView1->indexAt(press.position().toPoint()).row();
    // With lastClickedRow_ at 3, a plain left press on row 3 allows the rename, while one on row 5
    // does not and makes 5 the remembered row. A press below the last row gives -1, and the test
    // for row >= 0 keeps that from matching a remembered -1.
    const bool secondClick = press.button() == Qt::LeftButton &&
                             press.modifiers() == Qt::NoModifier && row >= 0 &&
                             row == lastClickedRow_;
    ListView1->setEditTriggers(secondClick ? renameByKeyOrSecondClick : renameByKey);
    // Set after the comparison above, which needs the previous click. A press of another button
    // forgets the row, so the next left click counts as a first one.
    lastClickedRow_ = press.button() == Qt::LeftButton ? row : -1;
}

// Turns the selected rows into playlist entries, so the result stays right while the filter hides
// some. Rows that show no entry are dropped, and the result may be empty.
std::vector<int> TForm2::selectedEntries() const {
    std::vector<int> entries;
    for (const QModelIndex& index : ListView1->selectionModel()->selectedRows()) {
        if (const int entry = rows_->entryAt(index.row()); entry >= 0)
            entries.push_back(entry);
    }
    // The selection model returns rows in no promised order, so they are put into list order here.
    std::sort(entries.begin(), entries.end());
    return entries;
}

void TForm2::Usu1Click() {
    const std::vector<int> entries = selectedEntries();
    if (!entries.empty())
        core_.edits.remove(entries);
}

// Counts and clears the whole playlist, including entries the filter hides at the moment. With the
// limit at 20, a list of 19 goes at once and a list of 20 asks first.
void TForm2::Wyczylist1Click() {
    const int count = core_.playlist.size();
    if (count == 0)
        return;
    if (count >= askBeforeClearingFrom &&
        !Dialogs::question(QString::fromUtf8("Usunąć z listy wszystkie pozycje (%1)?").arg(count)))
        return;
    core_.edits.clear();
}

void TForm2::playNextClick() {
    core_.player.queueEntries(selectedEntries());
}

void TForm2::unqueueClick() {
    core_.player.unqueueEntries(selectedEntries());
}

void TForm2::removeMissingClick() {
    core_.missing.remove(); // told when the disk has been looked at
}

void TForm2::removeDuplicatesClick() {
    // The removal runs first, as the innermost call, and its result goes into the message; the box
    // opens on a list already tidied.
    Dialogs::messageBox(Messages::duplicatesRemoved(core_.edits.removeDuplicates()));
}

void TForm2::showWhatCanBeUndone() {
    undoAction->setEnabled(core_.edits.canUndo());
    redoAction->setEnabled(core_.edits.canRedo());
}

void TForm2::sortByColumn(int column) {
    const EntryOrder::Key key = PlaylistRows::sortKeyOf(column);
    const std::optional<ListSorter::Order>& sorted = core_.sorter.sortedBy();
    // The last argument asks for descending order, and is true just when the list is already
    // sorted ascending by this key. Repeated clicks on one column thus give ascending, descending,
    // ascending; a click on another column starts at ascending.
    core_.sorter.sort(key, sorted && sorted->key == key && !sorted->descending);
    showSortOrder(); // as it stands until the sort comes in, whatever the click did to it
}

void TForm2::showSortOrder() {
    QHeaderView* header = ListView1->horizontalHeader();
    const std::optional<ListSorter::Order>& sorted = core_.sorter.sortedBy();
    header->setSortIndicatorShown(sorted.has_value());
    if (sorted)
        header->setSortIndicator(PlaylistRows::columnOf(sorted->key),
                                 sorted->descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TForm2::filterTyped(const QString& text) {
    filter_.setQuery(text.toStdString());
}

// Entry 0 of the filter is the topmost row shown. With nothing typed the filter shows the whole
// list, so Enter then plays its first entry.
void TForm2::playFirstMatch() {
    if (filter_.count() > 0)
        core_.player.playEntry(filter_.entryAt(0));
}

void TForm2::findInList() {
    filterField->setFocus(Qt::ShortcutFocusReason);
    filterField->selectAll();
}

void TForm2::DodajWiersz(int /*first*/, int /*count*/) {
    // The rows themselves follow the playlist through the model.
    PokazIlosc();
}

void TForm2::PokazIlosc() {
    const int all = core_.playlist.size();
    // With 3 of 120 entries shown the label reads "3 / 120"; without an active filter it reads
    // "120".
    Label2->setText(filter_.active() ? QStringLiteral("%1 / %2").arg(filter_.count()).arg(all)
                                     : QString::number(all));
}

void TForm2::PokazCzasTrwania() {
    // Past what the clock text can hold, the total is shown as that much.
    const std::int64_t total = std::min<std::int64_t>(core_.playlist.total(), INT32_MAX);
    // The limit above keeps a large total from overflowing this cast: 3000000000 would not fit in
    // an int and is shown as 2147483647.
    Label4->setText(QString::fromUtf8(zmiana_formatu_czasu(static_cast<int>(total))));
}

void TForm2::ZaznaczWiersz(int entry) {
    const int row = filter_.rowOf(entry);
    if (row < 0 || row >= rows_->rowCount())
        return;
    ListView1->selectionModel()->select(rows_->index(row, 0), QItemSelectionModel::ClearAndSelect |
                                                                  QItemSelectionModel::Rows);
}

// Saves the whole playlist, whatever the filter shows. Paths that cannot be written are looked for
// before the dialog opens, so the user is not asked for a name in vain.
void TForm2::Button1Click() {
    const std::vector<std::string> paths = core_.playlist.paths();
    if (paths.empty()) {
        Dialogs::messageBox(QStringLiteral("Brak elementow do zapisania"));
        return;
    }
    if (const auto unwritable = PlaylistFormat::firstUnwritable(paths)) {
        Dialogs::messageBox(Messages::playlistPathUnsavable(paths[*unwritable]));
        return;
    }
    QString chosenFilter;
    const std::optional<std::string> chosen =
        Dialogs::saveFile(this, QString::fromUtf8(saveFilter), chosenFilter);
    if (!chosen)
        return;
    // The kind is settled first because the extension added next depends on it: "mix" becomes
    // "mix.m3u8" under the M3U8 filter and "mix.pls" under the other. The M3U8 writer also
    // receives titles and lengths, the other one paths alone.
    const bool m3u8 = savesAsM3u8(*chosen, chosenFilter);
    const std::string path = withKindsExtension(*chosen, m3u8);
    try {
        if (m3u8)
            PlaylistFile::saveM3u8(path, entriesToExport());
        else
            PlaylistFile::saveOwn(path, paths);
    } catch (const FileError& error) {
        Dialogs::messageBox(Messages::playlistNotSaved(path, error));
    }
}

std::string TForm2::withKindsExtension(const std::string& path, bool m3u8) {
    // The open dialog lists playlists by their extensions: a name typed without one gets the
    // chosen kind's, so that the file can be found there again.
    if (!PathText::extension(path).empty())
        return path;
    return path + (m3u8 ? ".m3u8" : ".pls");
}

// Either sign is enough, the chosen filter or the typed extension: "mix.m3u" is written as M3U8
// even under the *.pls filter.
bool TForm2::savesAsM3u8(const std::string& path, const QString& chosenFilter) {
    return chosenFilter.contains(QStringLiteral("m3u8")) || AsciiCase::endsWith(path, ".m3u8") ||
           AsciiCase::endsWith(path, ".m3u");
}

// Title and length stay nullopt where the playlist does not have them, so an unread length is not
// exported as if it were a real number.
std::vector<PlaylistEntry> TForm2::entriesToExport() const {
    std::vector<PlaylistEntry> entries;
    entries.reserve(static_cast<std::size_t>(core_.playlist.size()));
    for (int i = 0; i < core_.playlist.size(); ++i) {
        const Playlist::File& file = core_.playlist.file(i);
        PlaylistEntry entry{core_.playlist.at(i), std::nullopt, std::nullopt};
        if (!file.title.empty())
            entry.title = file.title;
        if (file.state == LengthState::Known)
            entry.seconds = file.seconds;
        entries.push_back(std::move(entry));
    }
    return entries;
}

void TForm2::Button2Click() {
    const std::optional<std::string> chosen = Dialogs::openFile(this, loadFilter());
    if (!chosen)
        return;
    const PlaylistFile::Doubt doubt = doubtAbout(*chosen);
    if (doubt != PlaylistFile::Doubt::None &&
        !Dialogs::question(Messages::readDoubtfulPlaylist(*chosen, doubt)))
        return;
    // The outcome comes later, through the loaded or failed signal connected in followCore, and is
    // told by PokazWczytanie or PokazBladWczytania.
    core_.playlistFiles.load(*chosen);
}

PlaylistFile::Doubt TForm2::doubtAbout(const std::string& path) {
    try {
        return PlaylistFile::doubtAbout(path);
    } catch (const FileError&) {
        return PlaylistFile::Doubt::None; // the read that follows says what is wrong with it
    }
}

void TForm2::PokazWczytanie(const std::string& path, const PlaylistContents& contents) {
    const PlaylistReport report = PlaylistReport::of(path, contents);
    if (report.worthTelling())
        Dialogs::messageBox(Messages::playlistReport(report));
}

void TForm2::PokazBladWczytania(const std::string& path, const FileError& error) {
    Dialogs::messageBox(Messages::playlistReport(PlaylistReport::of(path, error)));
}

void TForm2::ListView1DblClick(int row) {
    core_.player.playEntry(rows_->entryAt(row));
}

// Messages other than WM_DROPFILES are left with handled untouched, so they take their usual
// course. For a drop, wParam carries the handle, which PrzyjmijPliki releases.
void TForm2::ApplicationEvents1Message(MSG& msg, bool& handled) {
    if (msg.message != WM_DROPFILES)
        return;
    PrzyjmijPliki(reinterpret_cast<HDROP>(msg.wParam));
    handled = true;
}

void TForm2::PrzyjmijPliki(HDROP drop) {
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
    std::vector<std::string> paths;
    paths.reserve(count);
    for (UINT i = 0; i < count; ++i) {
        // Asked for its length first, so that every path arrives whole.
        std::string path(DragQueryFileA(drop, i, nullptr, 0), '\0');
        // The length does not count the closing null, but the buffer size must. For a 12-character
        // path the call is told 13, and the null lands on the string's own terminator. The resize
        // then keeps as many characters as were really copied.
        path.resize(DragQueryFileA(drop, i, path.data(), static_cast<UINT>(path.size() + 1)));
        paths.push_back(std::move(path));
    }
    // Must be read before DragFinish, which frees the memory behind the handle.
    const std::size_t notLocal = DropHandles::notLocal(drop);
    DragFinish(drop);
    // Just hands the paths over; if the drop needs sorting, the result comes back through
    // DropIntake::sorted to showDropOutcome.
    core_.addDrop(std::move(paths), notLocal);
}

// Gives one message for each playlist in the drop with something worth telling, then a single one
// that sums up what was left out. A drop with neither stays silent.
void TForm2::showDropOutcome(const DroppedFiles::Sorted& drop) {
    for (const DroppedFiles::Part& part : drop.parts)
        if (part.isPlaylist && part.report.worthTelling())
            Dialogs::messageBox(Messages::playlistReport(part.report));
    const DroppedFiles::LeftOut& out = drop.leftOut;
    if (out.any())
        Dialogs::messageBox(Messages::dropLeftOut(out.notLocal, out.notMedia, out.unreadable,
                                                  out.doubtfulPlaylists, out.cutShort));
}
