/*
 * Presents the filtered playlist to Qt's views as a flat table. A row is a place in the filter and
 * an entry a place in the whole playlist; entryAt turns one into the other before anything is
 * read. The row count and the playing entry are kept as copies, which change when the filter or
 * the player signals, so that views are told in step with what they can read. Renames and drops go
 * out to the playlist and the core and do not touch the rows here.
 */
#include "PlaylistRows.h"

#include "core/EntryText.h"
#include "core/PlayerCore.h"
#include "core/PlaylistFilter.h"
#include "engine/MediaEngine.h"

#include <QDataStream>
#include <QFont>
#include <QGuiApplication>
#include <QIODevice>
#include <QMimeData>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPolygonF>

#include <algorithm>
#include <array>

const char* const PlaylistRows::rowsMimeType = "application/x-odtwarzacz-rows";

PlaylistRows::PlaylistRows(PlayerCore& core, const PlaylistFilter& filter, QObject* parent)
    : QAbstractTableModel(parent), core_(core), playlist_(core.playlist), player_(core.player),
      filter_(filter), rows_(filter.count()), playing_(core.player.playingEntry()) {
    connect(&filter_, &PlaylistFilter::rowsAppended, this, &PlaylistRows::inserted);
    connect(&filter_, &PlaylistFilter::rowsReset, this, &PlaylistRows::reset);
    connect(&filter_, &PlaylistFilter::rowsChanged, this, &PlaylistRows::filesChanged);
    connect(&player_, &Player::playingEntryChanged, this, &PlaylistRows::playingChanged);
    connect(&player_.queue(), &PlayQueue::changed, this, &PlaylistRows::queueChanged);
}

namespace {

// The column of each key, in the order of the columns.
constexpr std::array<EntryOrder::Key, PlaylistRows::ColumnCount> columnKeys{
    EntryOrder::Key::Name,   EntryOrder::Key::Length, EntryOrder::Key::Title,
    EntryOrder::Key::Artist, EntryOrder::Key::Album,  EntryOrder::Key::Track,
    EntryOrder::Key::Year,   EntryOrder::Key::Genre,  EntryOrder::Key::Path};

} // namespace

// The clamp makes every number usable: -1, which Qt uses for no sorted column, gives the name's
// key, and a number past the end gives the path's.
EntryOrder::Key PlaylistRows::sortKeyOf(int column) {
    return columnKeys.at(static_cast<std::size_t>(std::clamp<int>(column, 0, ColumnCount - 1)));
}

// The reverse of sortKeyOf. A key absent from the table gives ColumnCount, which is no column.
int PlaylistRows::columnOf(EntryOrder::Key key) {
    return static_cast<int>(std::find(columnKeys.begin(), columnKeys.end(), key) -
                            columnKeys.begin());
}

// Gives -1 for a row outside the model, so callers need to test only the result.
int PlaylistRows::entryAt(int row) const {
    if (row < 0 || row >= rows_)
        return -1;
    const int entry = filter_.entryAt(row);
    // Within a notice the list may have changed before the view is told.
    return entry < playlist_.size() ? entry : -1;
}

// Rows have no children: a valid parent is itself a row and holds none.
int PlaylistRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int PlaylistRows::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PlaylistRows::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The order must match the column numbers, as in columnKeys.
    static const std::array<const char*, ColumnCount> names{
        "Nazwa", "Długosc:", "Tytuł", "Wykonawca", "Album", "Nr", "Rok", "Gatunek", "Ścieżka"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(names[section]) : QVariant{};
}

QVariant PlaylistRows::display(int entry, int column) const {
    const Playlist::File& file = playlist_.file(entry);
    if (column == NameColumn)
        return QString::fromStdString(EntryText::name(file, playlist_.at(entry)));
    if (column == PathColumn)
        return QString::fromStdString(playlist_.at(entry));
    if (column != LengthColumn) {
        // A file without tags gives an empty cell, as does a key that has no tag text.
        const std::string* text =
            file.tags ? EntryOrder::tagText(*file.tags, sortKeyOf(column)) : nullptr;
        return text ? QString::fromStdString(*text) : QString();
    }
    switch (file.state) {
    case LengthState::Reading:
        return QString::fromUtf8("…");
    case LengthState::Known:
        // The cap comes before the narrowing cast: 3,000,000,000 seconds would not fit an int and
        // is shown as 2,147,483,647.
        return QString::fromUtf8(zmiana_formatu_czasu(
            static_cast<int>(std::min<std::int64_t>(file.seconds, INT32_MAX))));
    case LengthState::Unreadable:
        return QStringLiteral("nieczytelny");
    case LengthState::Missing:
        return QStringLiteral("brak pliku");
    }
    return {};
}

// Puts the queue place before the name, so place 2 and "Walc" give "[2] Walc". The name is filled
// in last, so a "%1" inside it is not taken for a placeholder.
QString PlaylistRows::nameShown(int entry) const {
    const QString name = display(entry, NameColumn).toString();
    const int place = player_.queue().placeOf(entry);
    return place > 0 ? QStringLiteral("[%1] %2").arg(place).arg(name) : name;
}

// The icon is kept and drawn again only when the palette's text colour has changed, since views
// ask for it at each repaint of the playing row.
QIcon PlaylistRows::playingMark() const {
    const QColor colour = QGuiApplication::palette().color(QPalette::Active, QPalette::Text);
    if (colour == markColour_ && !mark_.isNull())
        return mark_;
    mark_ = QIcon();
    // Several sizes let the icon serve denser screens without stretching a small picture.
    for (const int side : {16, 32, 48}) {
        QPixmap sign(side, side);
        sign.fill(Qt::transparent);
        QPainter painter(&sign);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        // At side 16 the edge is 4, and the triangle runs through (4, 3), (12, 8) and (4, 13),
        // pointing right.
        const qreal edge = side / 4.0;
        painter.drawPolygon(QPolygonF{QPointF(edge, edge * 0.75), QPointF(side - edge, side / 2.0),
                                      QPointF(edge, side - edge * 0.75)});
        // Painting must be over before the pixmap is copied into the icon.
        painter.end();
        mark_.addPixmap(sign);
    }
    markColour_ = colour;
    return mark_;
}

QVariant PlaylistRows::data(const QModelIndex& index, int role) const {
    // An invalid index becomes row -1 and so ends in the same empty answer as a row out of range.
    const int entry = entryAt(index.isValid() ? index.row() : -1);
    if (entry < 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return index.column() == NameColumn ? nameShown(entry) : display(entry, index.column());
    // The editor gets the name without its queue place; otherwise "[2] " would be saved as part of
    // the title.
    case Qt::EditRole:
        return index.column() == NameColumn ? display(entry, NameColumn) : QVariant{};
    case Qt::DecorationRole:
        if (entry == playing_ && index.column() == NameColumn)
            return playingMark();
        return {};
    case Qt::FontRole:
        // The entry is 0 or more here, so a negative playing_ matches no row.
        if (entry == playing_) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::ForegroundRole:
        if (playlist_.file(entry).state == LengthState::Missing)
            return QPalette().brush(QPalette::Disabled, QPalette::Text);
        return {};
    case Qt::ToolTipRole:
        return toolTip(entry);
    // The bold face and the sign show which row plays; a screen reader is told in words.
    case Qt::AccessibleTextRole:
        if (entry == playing_ && index.column() == NameColumn)
            return QString::fromUtf8("%1, teraz gra").arg(nameShown(entry));
        return {};
    case Qt::AccessibleDescriptionRole:
        return entry == playing_ ? QVariant(QStringLiteral("Teraz gra")) : QVariant{};
    case Qt::TextAlignmentRole:
        return index.column() == LengthColumn || index.column() == TrackColumn ||
                       index.column() == YearColumn
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                   : QVariant{};
    default:
        return {};
    }
}

QString PlaylistRows::toolTip(int entry) const {
    const Playlist::File& file = playlist_.file(entry);
    const QString path = QString::fromStdString(playlist_.at(entry));
    if (file.state == LengthState::Missing)
        return QString::fromUtf8("Nie ma tego pliku: %1").arg(path);
    if (file.state == LengthState::Unreadable)
        return QString::fromUtf8("Tego pliku nie da się odczytać jako dźwięku ani filmu: %1")
            .arg(path);
    // The tags the file has, each on a line under its column's name, then the whole path.
    QStringList lines;
    // The columns from title to genre must all have a tag text, since the result is used without a
    // null test. Without tags the loop does not run and only the path is left.
    for (int column = TitleColumn; column <= GenreColumn && file.tags; ++column) {
        const std::string& text = *EntryOrder::tagText(*file.tags, sortKeyOf(column));
        if (!text.empty())
            lines << headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() +
                         QStringLiteral(": ") + QString::fromStdString(text);
    }
    lines << path;
    return lines.join(QLatin1Char('\n'));
}

// Only the empty root takes drops, so a view offers the places between rows and not a row itself.
Qt::ItemFlags PlaylistRows::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    // A flat list: saying so spares the tree view a look for children under every row each
    // time it lays the rows out.
    Qt::ItemFlags flags =
        Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
    if (index.column() == NameColumn)
        flags |= Qt::ItemIsEditable; // the user may rename a row; the entry keeps its path
    return flags;
}

bool PlaylistRows::setData(const QModelIndex& index, const QVariant& value, int role) {
    const int entry = entryAt(index.isValid() ? index.row() : -1);
    if (role != Qt::EditRole || entry < 0 || index.column() != NameColumn)
        return false;
    playlist_.setTitle(entry, value.toString().toStdString());
    return true;
}

Qt::DropActions PlaylistRows::supportedDropActions() const {
    return Qt::MoveAction;
}

QStringList PlaylistRows::mimeTypes() const {
    return {QString::fromLatin1(rowsMimeType)};
}

// A selection brings one index per cell, so each row is taken once: three rows selected over nine
// columns give 27 indexes but 3 rows. Qt's drag takes over the returned object.
QMimeData* PlaylistRows::mimeData(const QModelIndexList& indexes) const {
    QList<int> rows;
    for (const QModelIndex& index : indexes) {
        if (index.isValid() && !rows.contains(index.row()))
            rows.append(index.row());
    }
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << rows;
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(rowsMimeType), bytes);
    return mime;
}

bool PlaylistRows::canDropMimeData(const QMimeData* data, Qt::DropAction action, int, int,
                                   const QModelIndex&) const {
    return action == Qt::MoveAction && data->hasFormat(QString::fromLatin1(rowsMimeType));
}

bool PlaylistRows::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                const QModelIndex& parent) {
    if (!canDropMimeData(data, action, row, 0, parent))
        return false;
    QList<int> rows;
    QDataStream in(data->data(QString::fromLatin1(rowsMimeType)));
    in >> rows;
    std::vector<int> entries;
    // Rows are turned into entries before the move, while the numbers still mean what they meant
    // when dragged.
    for (const int dragged : rows)
        entries.push_back(entryAt(dragged));
    // A row of 0 or more is the gap above that row. With -1 the drop goes before the parent row if
    // there is one, and otherwise to the end.
    const int before = entryBefore(row >= 0 ? row : parent.isValid() ? parent.row() : rows_);
    core_.edits.move(entries, before);
    // The move is done: the view must not remove the dragged rows on its own as well.
    return false;
}

// Below the last row means right after the last entry shown, not the end of the playlist: with
// entries 3 and 7 showing, the answer is 8. With no rows showing it is the playlist's end.
int PlaylistRows::entryBefore(int row) const {
    if (row >= 0 && row < rows_)
        return entryAt(row);
    return rows_ > 0 ? entryAt(rows_ - 1) + 1 : playlist_.size();
}

// Rows can be announced as added only where the model ends; any other start means the two are out
// of step, and all is read anew. With 5 rows, 3 more from 5 are announced as 5 to 7 and the count
// becomes 8.
void PlaylistRows::inserted(int first, int count) {
    if (first != rows_) {
        reset();
        return;
    }
    beginInsertRows({}, first, first + count - 1);
    // Qt requires the count to change between the begin and end calls.
    rows_ += count;
    endInsertRows();
}

// The playing entry is read again too, since its number may differ in the new list. Views drop
// their selection on a reset.
void PlaylistRows::reset() {
    beginResetModel();
    rows_ = filter_.count();
    playing_ = player_.playingEntry();
    endResetModel();
}

void PlaylistRows::filesChanged() {
    if (rows_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, ColumnCount - 1));
}

// Redraws the row that loses the mark and the one that gains it. playing_ is set first because
// views may read data during the signal. An entry the filter hides has no row, and one beyond
// rows_ has not been announced yet; both are passed over.
void PlaylistRows::playingChanged(int entry) {
    const int before = playing_;
    playing_ = entry;
    // The bold face is in every column, the tag columns too.
    for (const int changed : {before, entry}) {
        const int row = filter_.rowOf(changed);
        if (row >= 0 && row < rows_)
            emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    }
}

void PlaylistRows::queueChanged() {
    // The places of the rest change with the one that went or came.
    if (rows_ > 0)
        emit dataChanged(index(0, NameColumn), index(rows_ - 1, NameColumn));
}
