#pragma once

#include <QAbstractTableModel>

class Player;
class Playlist;

// The playlist window's rows: a view of the core's playlist, one row per entry, following the
// playlist's notices. Nothing is copied per entry, so a long list costs little.
class PlaylistRows : public QAbstractTableModel {
    Q_OBJECT

public:
    PlaylistRows(Playlist& playlist, Player& player, QObject* parent = nullptr);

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
    QVariant display(int row, int column) const;
    QString toolTip(int row) const;

    Playlist& playlist_;
    Player& player_;
    int rows_ = 0; // what the view was told, which may trail the playlist within a notice
    int playing_ = -1;
};
