#pragma once

#include "core/EntryOrder.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QIcon>

class PlayerCore;
class Player;
class Playlist;
class PlaylistFilter;

// The playlist window's rows: a view of the core's playlist, one row per entry the filter shows
// (every entry while the user looks for nothing), following the filter's notices. Nothing is
// copied per entry, so a long list costs little. A queued entry's name shows its place in the
// queue.
class PlaylistRows : public QAbstractTableModel {
    Q_OBJECT

public:
    PlaylistRows(PlayerCore& core, const PlaylistFilter& filter, QObject* parent = nullptr);

    // "Nazwa" and "Długosc:", then the columns the user may add from the header's menu, in the
    // order of Preferences::ExtraColumn.
    enum Column {
        NameColumn = 0,
        LengthColumn,
        TitleColumn,
        ArtistColumn,
        AlbumColumn,
        TrackColumn,
        YearColumn,
        GenreColumn,
        PathColumn,
        ColumnCount
    };
    static constexpr int firstExtraColumn = TitleColumn;
    // What a click on the column's header sorts the list by, and the other way round.
    static EntryOrder::Key sortKeyOf(int column);
    static int columnOf(EntryOrder::Key key);
    // The entry a row shows, -1 for none.
    int entryAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Rows dragged within the list move their entries.
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    static const char* const rowsMimeType;

private:
    void inserted(int first, int count);
    void reset();
    void filesChanged();
    void playingChanged(int entry);
    void queueChanged();
    QVariant display(int entry, int column) const;
    QString nameShown(int entry) const;
    QString toolTip(int entry) const;
    // Where rows dragged in the view go: before the entry of the row, or after the last shown.
    int entryBefore(int row) const;
    // The sign before the name of what plays, in the text's colour of the palette as it is now,
    // so that it reads on a dark colour scheme as well as on a light one.
    QIcon playingMark() const;

    PlayerCore& core_;
    Playlist& playlist_;
    Player& player_;
    const PlaylistFilter& filter_;
    int rows_ = 0;     // what the view was told, which may trail the filter within a notice
    int playing_ = -1; // the entry
    mutable QIcon mark_;
    mutable QColor markColour_; // the colour mark_ was drawn in
};
