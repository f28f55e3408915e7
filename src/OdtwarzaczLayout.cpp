/*
 * Builds the player window's widgets and menu at fixed pixel places and leaves them without
 * handlers. The constructor makes the central widget first, fills it through buildControls, then
 * builds the menu, the event object and the timer. The window's height is worked out last, because
 * it needs the finished menu bar. Qt's parent and child ownership frees what is created here, so
 * the members are plain pointers.
 */
#include "OdtwarzaczLayout.h"

#include "KeyboardShortcuts.h"

#include "text/TextEncoding.h"

#include <QActionGroup>
#include <QApplication>
#include <QMenuBar>

namespace {

QPushButton* button(QWidget* parent, const char* caption, int left, int top) {
    auto* created = new QPushButton(QString::fromUtf8(caption), parent);
    created->setGeometry(left, top, 75, 25);
    return created;
}

QCheckBox* checkBox(QWidget* parent, const char* caption, int left, int top) {
    auto* created = new QCheckBox(QString::fromUtf8(caption), parent);
    created->setGeometry(left, top, 97, 17);
    return created;
}

// Both bars start with the range 0 to 10: the seek bar at 0, the volume bar at 10, its upper end.
TTrackBar* trackBar(QWidget* parent, int left, int top, int width, int height, int position) {
    auto* created = new TTrackBar(parent);
    created->setGeometry(left, top, width, height);
    created->setRange(0, 10);
    created->setValue(position);
    return created;
}

// Upper-cases the whole name and then restores the one word that should stay mixed: "windows-1250"
// becomes "WINDOWS-1250" and then "Windows-1250". The automatic choice has a caption of its own,
// with an access key.
QString encodingCaption(TextEncoding::Encoding encoding) {
    if (encoding == TextEncoding::Encoding::Automatic)
        return QString::fromUtf8("&Automatycznie");
    QString name = QString::fromLatin1(TextEncoding::nameOf(encoding)).toUpper();
    return name.replace(QLatin1String("WINDOWS"), QLatin1String("Windows"));
}

} // namespace

TForm1Layout::TForm1Layout() {
    setWindowTitle(QStringLiteral("Odtwarzacz - MCI"));
    // The maximise button is left out of the hints, in keeping with the fixed size set below.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    QFont font = QApplication::font(); // the desktop's sans-serif in place of MS Sans Serif
    // Pixels, like the places of the controls, so that captions keep their proportion to boxes
    // that do not grow.
    font.setPixelSize(11);
    setFont(font);

    auto* client = new QWidget(this);
    client->setFixedSize(clientWidth, clientHeight);
    setCentralWidget(client);
    buildControls(client);
    buildMenu();
    ApplicationEvents1 = new TApplicationEvents(this);
    Timer1 = new QTimer(this);
    // Only the interval is set; the timer is not started here.
    Timer1->setInterval(1000);

    // The menu bar takes its height from the window, so it is added on top: with a bar of 22
    // pixels the window is 184 high and the client keeps its 162. This has to follow buildMenu, as
    // the hint depends on the entries.
    setFixedSize(clientWidth, clientHeight + menuBar()->sizeHint().height());
    move(214, 152);
}

void TForm1Layout::buildControls(QWidget* client) {
    Button1 = button(client, "Otwórz", 360, 64);
    Button2 = button(client, "Odtwarzaj", 8, 64);
    Button3 = button(client, "Stop", 96, 64);
    Button4 = button(client, "||>", 184, 64);
    Button5 = button(client, "<||", 272, 64);
    // From 8 down 57 pixels the bar ends at 65, while the buttons begin at 64.
    TrackBar1 = trackBar(client, 8, 8, 577, 57, 0);
    TrackBar2 = trackBar(client, 448, 72, 150, 45, 10);
    CheckBox1 = checkBox(client, "Powtarzanie", 128, 96);
    CheckBox2 = checkBox(client, "Random", 16, 96);
    Button6 = button(client, "Lista", 8, 128);
    Label1 = new QLabel(client);
    Label1->setGeometry(96, 128, 502, 25);
    // A name may hold characters such as "<b>"; the label's default would take them for markup.
    Label1->setTextFormat(Qt::PlainText);
    coverPicture = new QLabel(client);
    // The 32-pixel square fills the gap between its neighbours: it ends at 442, before the volume
    // bar at 448, and at 125, above Label1 at 128.
    coverPicture->setGeometry(410, 93, coverSide, coverSide);
    coverPicture->setAlignment(Qt::AlignCenter);
    coverPicture->setAccessibleName(QString::fromUtf8("Okładka"));
    coverPicture->hide();
    // What a screen reader says for controls whose caption is a sign or says too little.
    Button1->setAccessibleName(QString::fromUtf8("Otwórz plik"));
    Button4->setAccessibleName(QString::fromUtf8("Następny"));
    Button5->setAccessibleName(QStringLiteral("Poprzedni"));
    TrackBar1->setAccessibleName(QStringLiteral("Pozycja odtwarzania"));
    TrackBar2->setAccessibleName(QString::fromUtf8("Głośność"));
    CheckBox2->setAccessibleName(QString::fromUtf8("Random – losowa kolejność"));
    Button6->setAccessibleName(QString::fromUtf8("Pokaż lub ukryj listę odtwarzania"));

    // The seek bar lies under the buttons' row in part; keep the buttons clickable on top.
    TrackBar1->lower();
    // Keys walk the controls in this order, not by place: Button1 comes first though it stands
    // rightmost in its row.
    QWidget* const tabOrder[] = {Button1,   Button2,   Button3,   Button4,   Button5,
                                 TrackBar1, TrackBar2, CheckBox1, CheckBox2, Button6};
    // Each call links one pair, so the pairs must be set from the front to form a single chain.
    for (size_t i = 1; i < std::size(tabOrder); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void TForm1Layout::buildMenu() {
    // Access keys on the first letter of each caption; drop-down entries show their shortcut
    // after a tab, and the shortcuts work from the playlist window too.
    Plik = menuBar()->addMenu(QStringLiteral("&Plik"));
    Otwrz1 = Plik->addAction(QString::fromUtf8("&Otwórz"));
    Otwrz1->setShortcuts(KeyboardShortcuts::keys(KeyboardShortcuts::Open));
    Otwrz1->setShortcutContext(Qt::ApplicationShortcut);
    addFilesItem = Plik->addAction(QString::fromUtf8("&Dodaj pliki…"));
    addFolderItem = Plik->addAction(QString::fromUtf8("Dodaj &folder…"));
    tagEncodingMenu = Plik->addMenu(QString::fromUtf8("&Kodowanie tagów"));
    // An action group is exclusive by default, so ticking one encoding unticks the one before.
    // None is ticked here.
    auto* encodings = new QActionGroup(tagEncodingMenu);
    for (const TextEncoding::Encoding encoding : TextEncoding::everyEncoding) {
        QAction* choice = tagEncodingMenu->addAction(encodingCaption(encoding));
        choice->setCheckable(true);
        // The encoding travels with the action as a number, so the choice can be told without
        // reading its caption.
        choice->setData(static_cast<int>(encoding));
        encodings->addAction(choice);
    }
    resumeLongFiles = Plik->addAction(QString::fromUtf8("&Wznawiaj długie pliki"));
    resumeLongFiles->setCheckable(true);
    N1 = Plik->addSeparator();
    Zamknij1 = Plik->addAction(QStringLiteral("&Zamknij"));
    Zamknij1->setShortcuts(KeyboardShortcuts::keys(KeyboardShortcuts::Quit));
    Zamknij1->setShortcutContext(Qt::ApplicationShortcut);
    // The list's find field, from here too: the playlist window shows for it.
    findItem = new QAction(this);
    findItem->setShortcuts(KeyboardShortcuts::keys(KeyboardShortcuts::Find));
    // Unlike Open and Quit, this key works only while this window is the active one.
    findItem->setShortcutContext(Qt::WindowShortcut);
    // The action is in no menu, and Qt heeds a shortcut only once its action belongs to a widget.
    addAction(findItem);
    Info1 = menuBar()->addMenu(QStringLiteral("&Info"));
    OProgramie1 = Info1->addAction(QStringLiteral("&O Programie"));
    Autor1 = Info1->addAction(QStringLiteral("&Autor"));
    shortcutsItem = Info1->addAction(QString::fromUtf8("&Skróty klawiszowe"));
}
