#pragma once

#include <QMenu>
#include <QObject>

class Preferences;
class QTableView;

// The playlist's extra columns (Tytuł, Wykonawca ... Ścieżka) as the user chose them: shown or
// hidden in the view as the preferences say, and chosen from the header's context menu (a child
// of the header), each an entry to tick. The menu changes the preferences, which the state keeps.
class PlaylistColumns : public QObject {
    Q_OBJECT

public:
    PlaylistColumns(QTableView& view, Preferences& preferences);

    static constexpr int extraColumnWidth = 120;

private:
    void showChosen();

    QTableView& view_;
    Preferences& preferences_;
    QMenu* menu_; // the header's
};
