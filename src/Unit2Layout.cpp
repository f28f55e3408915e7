#include "Unit2Layout.h"

#include "KeyboardShortcuts.h"

#include <QApplication>
#include <QHeaderView>
#include <QResizeEvent>
#include <QShowEvent>
#include <QToolButton>

TForm2Layout::TForm2Layout() {
    setWindowTitle(QStringLiteral("Lista odtwarzania"));
    QFont font = QApplication::font(); // the desktop's sans-serif in place of MS Sans Serif
    font.setPixelSize(11);
    setFont(font);
    QFont labelFont = font;
    labelFont.setPixelSize(13);

    filterField = place(new QLineEdit(this), {0, 0, 440, 22}, Left | Top | Right);
    filterField->setPlaceholderText(QString::fromUtf8("Szukaj na liście (Ctrl+F)"));
    filterField->setAccessibleName(QString::fromUtf8("Szukaj na liście"));
    ListView1 = place(new QTableView(this), {0, 24, 440, 289}, Left | Top | Right | Bottom);
    ListView1->setAccessibleName(QStringLiteral("Lista odtwarzania"));
    buildListView();
    Label1 = place(new QLabel(QString::fromUtf8("Ilosc elementów:"), this), {8, 315, 99, 16},
                   Left | Bottom);
    // Wide enough for "100000 / 100000".
    Label2 = place(new QLabel(QStringLiteral("0"), this), {120, 315, 120, 16}, Left | Bottom);
    Label3 = place(new QLabel(QStringLiteral("Czas trwania:"), this), {256, 315, 90, 16},
                   Right | Bottom);
    // Grows to the left from its right edge, as a right-aligned label does.
    Label4 = place(new QLabel(QStringLiteral("0:0:0"), this), {350, 315, 67, 16}, Right | Bottom);
    Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* label : {Label1, Label2, Label3, Label4})
        label->setFont(labelFont);
    fitLabelsToTheirText();
    Button1 = place(new QPushButton(QStringLiteral("Zapisz Playliste"), this), {8, 339, 99, 25},
                    Left | Bottom);
    Button2 = place(new QPushButton(QString::fromUtf8("Otwórz Playliste"), this),
                    {328, 339, 105, 25}, Right | Bottom);
    ProgressBar1 = place(new QProgressBar(this), {112, 343, 210, 17}, Left | Right | Bottom);
    ProgressBar1->setFormat(QString::fromUtf8("Odczytywanie długości: %v z %m"));
    ProgressBar1->setAlignment(Qt::AlignCenter);
    ProgressBar1->setAccessibleName(QString::fromUtf8("Odczytywanie długości"));
    ProgressBar1->hide();
    ApplicationEvents1 = new TApplicationEvents(this);
    buildListMenu();

    setTabOrder(Button1, Button2);
    setTabOrder(Button2, filterField);
    setTabOrder(filterField, ListView1);
    setMinimumToFit();
    resize(clientWidth, clientHeight);
    move(876, 96);
}

void TForm2Layout::showEvent(QShowEvent* event) {
    // The clear button's icon is looked up in the icon themes: some 30 million instructions on
    // the way to a started player, for a window that may never show. It comes with the window.
    filterField->setClearButtonEnabled(true);
    for (QToolButton* button : filterField->findChildren<QToolButton*>())
        button->setAccessibleName(QString::fromUtf8("Wyczyść pole szukania"));
    QWidget::showEvent(event);
}

void TForm2Layout::buildListMenu() {
    using Keys = KeyboardShortcuts;
    playNextAction = listAction("Odtwórz jako następny");
    playNextAction->setShortcuts(Keys::keys(Keys::PlayNext));
    playNextAction->setShortcutContext(Qt::WidgetShortcut);
    unqueueAction = listAction("Usuń z kolejki");
    addSeparator();
    Usu1 = listAction("Usuń");
    Usu1->setShortcuts(Keys::keys(Keys::RemoveRows));
    Usu1->setShortcutContext(Qt::WidgetShortcut);
    Wyczylist1 = listAction("Wyczyść listę");
    removeMissingAction = listAction("Usuń brakujące pliki");
    removeDuplicatesAction = listAction("Usuń duplikaty");
    addSeparator();
    // Anywhere in the window; the filter field keeps them for its own text while it has the focus.
    undoAction = listAction("Cofnij");
    undoAction->setShortcuts(Keys::keys(Keys::Undo));
    undoAction->setShortcutContext(Qt::WindowShortcut);
    redoAction = listAction("Ponów");
    redoAction->setShortcuts(Keys::keys(Keys::Redo));
    redoAction->setShortcutContext(Qt::WindowShortcut);
    ListView1->setContextMenuPolicy(Qt::ActionsContextMenu);
    findAction = new QAction(this);
    findAction->setShortcuts(Keys::keys(Keys::Find));
    findAction->setShortcutContext(Qt::WindowShortcut);
    addAction(findAction);
}

QAction* TForm2Layout::listAction(const char* caption) {
    auto* action = new QAction(QString::fromUtf8(caption), ListView1);
    ListView1->addAction(action);
    return action;
}

void TForm2Layout::addSeparator() {
    auto* separator = new QAction(ListView1);
    separator->setSeparator(true);
    ListView1->addAction(separator);
}

void TForm2Layout::setMinimumToFit() {
    constexpr int gap = 8;
    constexpr int fewRows = 120;
    // A right-anchored control keeps its distance to the right edge: at width w its left edge
    // is its designed left + (w - clientWidth), which must stay clear of the left-anchored one.
    const auto widthKeeping = [&](QWidget* left, QWidget* right) {
        return designedOf(left).right() + gap + clientWidth - designedOf(right).left();
    };
    const int width = std::max(
        {widthKeeping(Label2, Label3), widthKeeping(Button1, Button2), ListView1->minimumWidth()});
    const int height = clientHeight - designedOf(ListView1).height() + fewRows;
    setMinimumSize(width, height);
}

QRect TForm2Layout::designedOf(const QWidget* control) const {
    for (const Anchored& item : anchored_) {
        if (item.control == control)
            return item.designed;
    }
    return {};
}

// The labels size themselves to their text, as their designer set them to; the count follows the
// caption when the desktop's font is wider than the designed one.
void TForm2Layout::fitLabelsToTheirText() {
    for (Anchored& item : anchored_) {
        if (item.control == Label1 || item.control == Label3)
            item.designed.setWidth(
                std::max(item.designed.width(), item.control->sizeHint().width()));
        if (item.control == Label2)
            item.designed.moveLeft(std::max(120, Label1->x() + Label1->sizeHint().width() + 6));
        item.control->setGeometry(item.designed);
    }
}

template <typename Control>
Control* TForm2Layout::place(Control* control, QRect designed, int anchors) {
    control->setGeometry(designed);
    anchored_.push_back({control, designed, anchors});
    return control;
}

void TForm2Layout::buildListView() {
    // A table, not a tree: a tree lays out every row again whenever rows are added, so adding
    // to a long list would cost more the longer it is.
    ListView1->setShowGrid(false);
    ListView1->setWordWrap(false);
    ListView1->setCornerButtonEnabled(false);
    ListView1->setTabKeyNavigation(false); // Tab goes on to the buttons, as in the other windows
    QHeaderView* rowHeader = ListView1->verticalHeader();
    rowHeader->hide();
    rowHeader->setSectionResizeMode(QHeaderView::Fixed);
    rowHeader->setDefaultSectionSize(ListView1->fontMetrics().height() + 4);
    ListView1->horizontalHeader()->setHighlightSections(false);
    ListView1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Rows dragged within the list move; files dragged in from outside are added.
    ListView1->setDragEnabled(true);
    ListView1->setDragDropMode(QAbstractItemView::DragDrop);
    ListView1->setDefaultDropAction(Qt::MoveAction);
    ListView1->setDropIndicatorShown(true);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // F2 renames the row; so does a slow second click, allowed click by click by the window.
    ListView1->setEditTriggers(QAbstractItemView::EditKeyPressed);
    ListView1->setMinimumWidth(350 + 60);
    // The selection shows only while the list has the keyboard focus.
    QPalette palette = ListView1->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Base));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, palette.color(QPalette::Text));
    ListView1->setPalette(palette);
}

void TForm2Layout::fitColumns() {
    // The name takes what the length leaves, and never less than 350. The length column is as
    // wide as the longest length text, not measured over every row: a list may be long.
    QHeaderView* header = ListView1->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::Fixed);
    const QFontMetrics metrics(ListView1->font());
    header->resizeSection(1, std::max(metrics.horizontalAdvance(QStringLiteral("000:00:00")),
                                      metrics.horizontalAdvance(QStringLiteral("nieczytelny"))) +
                                 16);
}

void TForm2Layout::showLengthsRead(int done, int asked) {
    if (done >= asked) {
        ProgressBar1->hide();
        return;
    }
    ProgressBar1->setRange(0, asked);
    ProgressBar1->setValue(done);
    ProgressBar1->show();
}

void TForm2Layout::resizeEvent(QResizeEvent* event) {
    const int grownWidth = event->size().width() - clientWidth;
    const int grownHeight = event->size().height() - clientHeight;
    for (const Anchored& item : anchored_) {
        QRect place = item.designed;
        if (item.anchors & Right) {
            if (item.anchors & Left)
                place.setWidth(place.width() + grownWidth);
            else
                place.translate(grownWidth, 0);
        }
        if (item.anchors & Bottom) {
            if (item.anchors & Top)
                place.setHeight(place.height() + grownHeight);
            else
                place.translate(0, grownHeight);
        }
        item.control->setGeometry(place);
    }
    QWidget::resizeEvent(event);
}
