#pragma once

#include "Unit2Layout.h"

#include "core/DroppedFiles.h"
#include "core/PlaylistFilter.h"
#include "core/formats/PlaylistContents.h"
#include "core/formats/PlaylistFile.h"
#include "files/FileError.h"

#include <QAbstractItemView>
#include <QElapsedTimer>

#include <string>
#include <vector>

class PlayerCore;
class PlaylistColumns;
class PlaylistRows;
class QMouseEvent;

// The playlist window: the rows of the core's playlist, the count and total, file drops,
// double-click playback, and saving and loading playlist files; finding as you type, sorting by
// a column, the queue, undo and redo, and tidying the list, all on the core.
class TForm2 : public TForm2Layout {
public:
    explicit TForm2(PlayerCore& core); // FormCreate: takes file drops on the list
    ~TForm2() override;                // FormDestroy: no longer takes them

    // The rows of entries appended to the playlist, with the count.
    void DodajWiersz(int first, int count);
    // Shows the number of entries; "shown / all" while the filter hides some.
    void PokazIlosc();
    // Shows the total length of the entries.
    void PokazCzasTrwania();
    // Files dropped on that window from now on join the list as those dropped on the list do.
    void takeDropsOn(QWidget& window);
    // Marks the entry's row selected, without moving the focus mark or scrolling.
    void ZaznaczWiersz(int entry);

    void Button1Click(); // save the playlist
    void Button2Click(); // append a saved playlist
    void ListView1DblClick(int row);
    void ApplicationEvents1Message(MSG& msg, bool& handled);
    // What a playlist file gave: one message for the entries left out; or why it failed.
    void PokazWczytanie(const std::string& path, const PlaylistContents& contents);
    void PokazBladWczytania(const std::string& path, const FileError& error);
    void Usu1Click();       // the selected entries leave the list
    void Wyczylist1Click(); // every entry leaves, after a question when there are many
    void playNextClick();   // the selected entries join the queue
    void unqueueClick();    // the selected entries leave the queue
    void removeMissingClick();
    void removeDuplicatesClick();
    // A click on a column's header sorts the list by it; a second one, the other way round.
    void sortByColumn(int column);
    // The filter's field: what is typed filters the rows; Enter plays the first match.
    void filterTyped(const QString& text);
    void playFirstMatch();
    // Ctrl+F: the filter's field takes the keys, with what it holds selected.
    void findInList();

    // From this many entries on, clearing the list asks first.
    static constexpr int askBeforeClearingFrom = 20;
    // For this long after the user last clicked, scrolled or typed in the list, playback moving
    // on does not scroll it.
    static constexpr qint64 quietBeforeFollowingPlaybackMs = 10000;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The entries of the selected rows, in the list's order.
    std::vector<int> selectedEntries() const;
    static PlaylistFile::Doubt doubtAbout(const std::string& path);
    static bool savesAsM3u8(const std::string& path, const QString& chosenFilter);
    static std::string withKindsExtension(const std::string& path, bool m3u8);
    std::vector<PlaylistEntry> entriesToExport() const;
    void showPlaying(int entry);
    bool userWorksInTheList() const;
    bool touchesTheList(const QObject* watched, const QEvent* event) const;
    void allowRenameByThisClick(const QMouseEvent& press);
    void showCoreAsItStands();
    void followCore();
    void connectListActions();
    void showWhatCanBeUndone();
    // The header shows what the list is sorted by, while it is.
    void showSortOrder();
    void PrzyjmijPliki(HDROP drop);
    // What a drop that needed sorting left out, and what its playlist files did.
    static void showDropOutcome(const DroppedFiles::Sorted& drop);

    PlayerCore& core_;
    PlaylistFilter filter_;
    PlaylistRows* rows_;
    PlaylistColumns* columns_;
    std::vector<HWND> dropTargets_; // other windows whose drops come here
    QElapsedTimer lastTouched_;     // invalid until the user first works in the list
    int lastClickedRow_ = -1;       // the row the user's last click in the list was on
    static constexpr QAbstractItemView::EditTriggers renameByKey =
        QAbstractItemView::EditKeyPressed;
    static constexpr QAbstractItemView::EditTriggers renameByKeyOrSecondClick =
        QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked;
};

extern TForm2* Form2;
