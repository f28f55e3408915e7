/*
 * Binds the main window's widgets to the player core in both directions. Clicks, menu items and
 * bar moves call the player, the playlist or the preferences; signals come back from these and
 * redraw the button, the bars, the boxes and the line of text, so the window also follows changes
 * made elsewhere. Because setting a bar fires its OnChange too, suwak_reczny and showingVolume_
 * mark the program's own moves, which must not return to the player as commands. A timer refreshes
 * the seek bar while the window can be seen.
 */
#include "Odtwarzacz.h"

#include "ButtonKeys.h"
#include "KeptKeys.h"
#include "KeyboardShortcuts.h"
#include "PlayerKeys.h"
#include "ScreenFit.h"
#include "Unit2.h"
#include "core/EntryText.h"
#include "core/PlayerCore.h"
#include "engine/MediaEngine.h"
#include "messages/Messages.h"
#include "platform/Dialogs.h"
#include "platform/FixedSize.h"
#include "platform/Guarded.h"
#include "platform/WindowHandles.h"
#include "text/MediaKinds.h"

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QSignalBlocker>

#include <cstdio>

std::uint8_t suwak_reczny = 1;

TForm1* Form1 = nullptr;

namespace {

// The open dialog's filters, each with the names of its kinds: "Pliki wideo (*.avi *.wmv)";
// the last shows everything, for a file named unlike its kind.
QString mediaFilter() {
    const auto filter = [](const char* label, MediaKinds::Group group) {
        return QString::fromUtf8(label) + QStringLiteral(" (") +
               QString::fromUtf8(MediaKinds::namePatterns(group)) + QLatin1Char(')');
    };
    return filter("Obsługiwane pliki", MediaKinds::Group::Media) + QStringLiteral(";;") +
           filter("Pliki wideo", MediaKinds::Group::Video) + QStringLiteral(";;") +
           filter("Pliki muzyczne", MediaKinds::Group::Audio) + QStringLiteral(";;") +
           QStringLiteral("Wszystkie pliki (*)");
}

// The program, not the user, moves the seek bar while one of these lives.
class ProgramMovesSeekBar {
public:
    // A plain flag, not a count: with two of these alive at once, the first to end would already
    // turn seeking back on. Copying is ruled out for the same reason.
    ProgramMovesSeekBar() { suwak_reczny = 0; }
    ~ProgramMovesSeekBar() { suwak_reczny = 1; }
    ProgramMovesSeekBar(const ProgramMovesSeekBar&) = delete;
    ProgramMovesSeekBar& operator=(const ProgramMovesSeekBar&) = delete;
};

} // namespace

TForm1::TForm1(PlayerCore& core)
    : lista(core.playlist), czas_calkowity(core.playlist.total()), core_(core),
      player_(core.player), preferences_(core.preferences) {
    connectHandlers();
    followPreferences();
    followPlayer();
    // playbackStarting posts to this handle, so it has to be set before anything plays.
    handle_ = WindowHandles::handleOf(this);
    uchwyt(handle_);
    Timer1->start();
}

TForm1::~TForm1() = default;

void TForm1::connectHandlers() {
    connect(Button1, &QPushButton::clicked, this, guardedSlot([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, guardedSlot([this] { Button2Click(); }));
    connect(Button3, &QPushButton::clicked, this, guardedSlot([this] { Button3Click(); }));
    connect(Button4, &QPushButton::clicked, this, guardedSlot([this] { Button4Click(); }));
    connect(Button5, &QPushButton::clicked, this, guardedSlot([this] { Button5Click(); }));
    connect(Button6, &QPushButton::clicked, this, guardedSlot([this] { Button6Click(); }));
    connect(Timer1, &QTimer::timeout, this, guardedSlot([this] { Timer1Timer(); }));
    // Not wrapped in guardedSlot, as the bar itself runs OnChange through guarded().
    TrackBar1->OnChange = [this] { TrackBar1Change(); };
    TrackBar2->OnChange = [this] { TrackBar2Change(); };
    connect(CheckBox1, &QCheckBox::toggled, this,
            guardedSlot([this](bool on) { player_.chooseRepeat(on); }));
    connect(CheckBox2, &QCheckBox::toggled, this,
            guardedSlot([this](bool on) { player_.setRandom(on); }));
    connect(Otwrz1, &QAction::triggered, this, guardedSlot([this] { OtworzPlik(); }));
    connect(addFilesItem, &QAction::triggered, this, guardedSlot([this] { addFiles(); }));
    connect(addFolderItem, &QAction::triggered, this, guardedSlot([this] { addFolder(); }));
    connect(findItem, &QAction::triggered, this, guardedSlot([this] { findInList(); }));
    connect(Zamknij1, &QAction::triggered, this, guardedSlot([this] { Zamknij1Click(); }));
    connect(OProgramie1, &QAction::triggered, this, guardedSlot([this] { OProgramie1Click(); }));
    connect(Autor1, &QAction::triggered, this, guardedSlot([this] { Autor1Click(); }));
    connect(shortcutsItem, &QAction::triggered, this, guardedSlot([this] { showShortcuts(); }));
    new PlayerKeys(*this, player_);
    new ButtonKeys(*this);
    // The bars step with their own arrows while they have the focus.
    for (TTrackBar* bar : {TrackBar1, TrackBar2})
        new KeptKeys(*bar, {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down});
    ApplicationEvents1->OnMessage = [this](MSG& msg, bool& handled) {
        ApplicationEvents1Message(msg, handled);
    };
}

// The window shows what the core does, whoever asked for it.
void TForm1::followPlayer() {
    connect(&player_, &Player::stateChanged, this, guardedSlot([this] {
        UstawPrzycisk();
        PokazCoGra();
    }));
    connect(&player_, &Player::mediumShown, this, guardedSlot([this](int length) {
        UstawSuwak(length);
        PokazCoGra();
    }));
    // Both notes belong to the entry before, so they are cleared first; rememberPlayingName then
    // redraws the line without them.
    connect(&player_, &Player::playingEntryChanged, this, guardedSlot([this](int entry) {
        resumeNote_.clear();
        unheardNote_.clear();
        rememberPlayingName(entry);
    }));
    connect(&player_, &Player::resumedAt, this, guardedSlot([this](std::int64_t positionMs) {
        resumeNote_ = Messages::resumedFrom(positionMs);
        PokazCoGra();
    }));
    connect(&lista, &Playlist::filesChanged, this,
            guardedSlot([this] { rememberPlayingName(player_.playingEntry()); }));
    // Posted rather than called, so that onPlaybackShown runs from the event loop and not inside
    // the player's own signal. ApplicationEvents1Message does not read the 12 and 34.
    connect(&player_, &Player::playbackStarting, this,
            [this] { PostMessageA(handle_, WM_USER + 1, 12, 34); });
    connect(&player_, &Player::gaveUpOnList, this,
            guardedSlot([] { Dialogs::messageBox(Messages::listGaveUp()); }));
    connect(&player_, &Player::playsUnheard, this, guardedSlot([this] {
        // Said once, where the user looks and on the terminal; no box in the way.
        unheardNote_ = Messages::noSoundOutput();
        std::fputs(Messages::terminalLine(unheardNote_).c_str(), stderr);
        PokazCoGra();
    }));
    connect(&player_, &Player::chosenFileMissing, this, guardedSlot([](const std::string& path) {
        Dialogs::messageBox(Messages::chosenFileMissing(path));
    }));
    connect(&player_, &Player::volumeChanged, this, [this](int volume) {
        // The bar shows a volume set elsewhere (a restart, the desktop) in its steps of 100,
        // without sending its own step back to the engine.
        showingVolume_ = true;
        // Whole steps only: a volume of 250 sets the bar to 2, and if that were reported back,
        // TrackBar2Change would ask for 200.
        TrackBar2->SetPosition(volume / 100);
        showingVolume_ = false;
    });
    connect(&player_, &Player::modeChanged, this, [this] {
        {
            // Shown, not chosen: a repeat of one entry from the desktop checks the box too.
            const QSignalBlocker shownOnly(CheckBox1);
            CheckBox1->setChecked(player_.repeatsAnything());
        }
        CheckBox1->setToolTip(player_.repeatOne() ? Messages::repeatingOneEntry() : QString());
        // Needs no blocker: toggled hands setRandom the very mode the player has just reported.
        CheckBox2->setChecked(player_.random());
    });
}

void TForm1::followPreferences() {
    for (QAction* choice : tagEncodingMenu->actions()) {
        const auto encoding = static_cast<TextEncoding::Encoding>(choice->data().toInt());
        connect(choice, &QAction::triggered, this,
                guardedSlot([this, encoding] { preferences_.setTagEncoding(encoding); }));
    }
    // triggered fires for the user's choice but not for setChecked, so showChosen can set the
    // marks without storing them again.
    connect(resumeLongFiles, &QAction::triggered, this,
            guardedSlot([this](bool on) { preferences_.setResumesLongFiles(on); }));
    const auto showChosen = [this] {
        for (QAction* choice : tagEncodingMenu->actions())
            choice->setChecked(choice->data().toInt() ==
                               static_cast<int>(preferences_.tagEncoding()));
        resumeLongFiles->setChecked(preferences_.resumesLongFiles());
    };
    connect(&preferences_, &Preferences::changed, this, guardedSlot(showChosen));
    showChosen();
}

void TForm1::rememberPlayingName(int entry) {
    // An entry outside the list, such as -1, leaves the last name standing; the line is still
    // redrawn.
    if (entry >= 0 && entry < lista.size()) {
        const Playlist::File& file = lista.file(entry);
        playingName_ = QString::fromStdString(EntryText::playing(file, lista.at(entry)));
    }
    PokazCoGra();
}

void TForm1::PokazCoGra() {
    if (stan == StanNicNieOtwarto || playingName_.isEmpty()) {
        Label1->clear();
        return;
    }
    // Both times come from the seek bar, not from the player, so the bar has to be up to date
    // before this runs.
    const QString elapsed = QString::fromUtf8(zmiana_formatu_czasu(TrackBar1->Position()));
    const QString whole = QString::fromUtf8(zmiana_formatu_czasu(TrackBar1->maximum()));
    // One arg() call with three texts fills them in a single pass, so a name that contains %2 is
    // shown as it is. Chained calls would put a time into it.
    QString line = QStringLiteral("%1   %2 / %3").arg(playingName_, elapsed, whole);
    if (!resumeNote_.isEmpty())
        line += QStringLiteral("   ") + resumeNote_;
    if (!unheardNote_.isEmpty())
        line += QStringLiteral("   ") + unheardNote_;
    Label1->setText(line);
}

void TForm1::showCover(const QImage& picture) {
    if (picture.isNull()) {
        coverPicture->clear();
        coverPicture->hide();
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // Scaled in device pixels and then marked with the ratio: at a ratio of 2 the longer side has
    // twice coverSide in pixels but takes up coverSide in the window, so the picture stays sharp.
    QPixmap small = QPixmap::fromImage(picture.scaled(
        QSize(coverSide, coverSide) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    small.setDevicePixelRatio(ratio);
    coverPicture->setPixmap(small);
    coverPicture->show();
}

void TForm1::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    QCoreApplication::quit(); // the main window's end is the program's end
}

void TForm1::showEvent(QShowEvent* event) {
    TForm1Layout::showEvent(event);
    ScreenFit::keepOnScreen(this);
    // keep() needs the native window, which exists by now. On later shows it finds its mark there
    // and returns.
    FixedSize::keep(*this);
    followVisibility(!isMinimized());
}

void TForm1::hideEvent(QHideEvent* event) {
    TForm1Layout::hideEvent(event);
    followVisibility(false);
}

void TForm1::changeEvent(QEvent* event) {
    TForm1Layout::changeEvent(event);
    // Minimizing need not hide the window, so its state is watched as well; a change while it is
    // hidden counts as not seen.
    if (event->type() == QEvent::WindowStateChange)
        followVisibility(isVisible() && !isMinimized());
}

// Stops the timer while the window is out of sight. timerHeld_ records that the stop was made
// here, so a timer that was not running stays stopped, and repeated calls with the same answer do
// nothing.
void TForm1::followVisibility(bool seen) {
    if (!seen && Timer1->isActive()) {
        Timer1->stop();
        timerHeld_ = true;
    } else if (seen && timerHeld_) {
        timerHeld_ = false;
        // Refreshes at once instead of after the first interval. The event handlers that lead here
        // are not wrapped like the slots, so the guard is here, and the timer starts even if the
        // refresh throws.
        guarded([this] { Timer1Timer(); });
        Timer1->start();
    }
}

void TForm1::UstawPrzycisk() {
    // Nothing open again (what played left the list): Play is what the button offers.
    if (stan == StanOdtwarzanie)
        Button2->setText(QStringLiteral("Pauza"));
    else
        Button2->setText(QStringLiteral("Odtwarzaj"));
}

void TForm1::UstawSuwak(int dlugosc) {
    // Without this, going back to 0 would reach the player as a seek.
    ProgramMovesSeekBar programMoves;
    TrackBar1->SetPosition(0);
    TrackBar1->SetMax(dlugosc);
    // Read back from the bar because SetMax ignores a negative length. A maximum of 25000 gives a
    // tick every 250, about a hundred in all; below 100 the division gives 0, which leaves the
    // ticks to the bar.
    TrackBar1->SetFrequency(TrackBar1->maximum() / 100);
}

void TForm1::OtworzPlik() {
    const std::optional<std::string> chosen = Dialogs::openFile(this, mediaFilter());
    if (chosen)
        player_.openFile(*chosen);
}

void TForm1::addFiles() {
    std::vector<std::string> chosen = Dialogs::openFiles(this, mediaFilter());
    if (!chosen.empty())
        core_.addDrop(std::move(chosen), 0);
}

void TForm1::addFolder() {
    if (std::optional<std::string> chosen = Dialogs::openFolder(this))
        core_.addDrop({std::move(*chosen)}, 0);
}

void TForm1::findInList() {
    if (!playlistWindow_)
        return; // not made yet: the program is still starting
    // Shown first, as a hidden window can be neither raised nor activated.
    playlistWindow_->show();
    playlistWindow_->raise();
    playlistWindow_->activateWindow();
    playlistWindow_->findInList();
}

void TForm1::Button2Click() {
    player_.playPause();
    UstawPrzycisk();
}

void TForm1::Button3Click() {
    player_.stop();
}

void TForm1::Button4Click() {
    player_.next();
}

void TForm1::Button5Click() {
    player_.previous();
}

void TForm1::Button6Click() {
    if (playlistWindow_)
        playlistWindow_->setVisible(!playlistWindow_->isVisible());
}

void TForm1::Timer1Timer() {
    // Keeps a tick from seeking to the position it has just read. The bar is moved before
    // PokazCoGra, which takes the elapsed time from it.
    ProgramMovesSeekBar programMoves;
    TrackBar1->SetPosition(player_.position());
    PokazCoGra();
}

// Each step of a user's drag seeks, and the release, which the bar reports twice, seeks twice more
// to the final position.
void TForm1::TrackBar1Change() {
    if (suwak_reczny)
        player_.seek(TrackBar1->Position());
}

void TForm1::TrackBar2Change() {
    if (!showingVolume_)
        player_.setVolume(TrackBar2->Position() * 100);
}

void TForm1::OProgramie1Click() {
    Dialogs::information(this, QStringLiteral("O programie"),
                         QStringLiteral("Odtwarzacz MCI \nprogram na zaliczenie"));
}

void TForm1::Autor1Click() {
    Dialogs::information(this, QStringLiteral("Autor"), QStringLiteral("Zelwarin"));
}

void TForm1::showShortcuts() {
    Dialogs::information(this, QString::fromUtf8("Skróty klawiszowe"),
                         KeyboardShortcuts::summary());
}

// Takes the start of playback, posted by followPlayer, and the media notices, whose code and value
// go on to the player. Other numbers are ignored, and handled is left as it came.
void TForm1::ApplicationEvents1Message(MSG& msg, bool& /*handled*/) {
    if (msg.message == WM_USER + 1)
        player_.onPlaybackShown();
    else if (msg.message == MM_MCINOTIFY)
        player_.onNotice(static_cast<unsigned>(msg.wParam), static_cast<long>(msg.lParam));
}
