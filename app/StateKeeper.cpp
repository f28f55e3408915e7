/*
 * Saves the player's state in the background and puts it back at start. Change signals, window
 * events and a timer that runs during playback lead to saveInBackground, which takes a snapshot
 * with current and leaves it with the Writer's thread; the outcome returns to saved as a queued
 * call. The two threads share the Writer's waiting, writing, stopping and failure under its lock.
 * restore and followPlaylistWindow set restoring_ while they work, so that what they change does
 * not count as the user's change.
 */
#include "StateKeeper.h"

#include "core/PlayerCore.h"
#include "core/PlayerState.h"
#include "core/formats/StateFile.h"
#include "engine/MediaEngine.h"
#include "files/FileError.h"
#include "messages/Messages.h"
#include "platform/Dialogs.h"
#include "text/TextEncoding.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// One thread that writes the newest state handed to it; states handed over while it writes
// replace each other, so that only the last one is written next.
struct StateKeeper::Writer {
    std::mutex lock;
    // Serves both sides, the writer waiting for work and saveNow waiting for a finished write,
    // which is why it is signalled with notify_all.
    std::condition_variable wake;
    std::optional<SavedState> waiting;
    // True while a state already taken out of waiting is being saved with the lock released.
    // Without it saveNow would find waiting empty and return before the file was written.
    bool writing = false;
    bool stopping = false;
    std::optional<FileError> failure; // of the last write; nothing when it was saved
    QObject* told = nullptr;          // gets each write's outcome, queued
    std::function<void(const std::optional<FileError>&)> tell;
    std::thread thread;

    void run() {
        std::unique_lock guard(lock);
        for (;;) {
            wake.wait(guard, [&] { return stopping || waiting; });
            // Nothing waiting here means stopping. A state handed over before the stop is written
            // first, and the next round ends the thread.
            if (!waiting)
                return;
            SavedState state = std::move(*waiting);
            waiting.reset();
            writing = true;
            // Saving may take long, and the GUI thread needs this lock to hand over the next
            // state.
            guard.unlock();
            std::optional<FileError> outcome = write(state);
            guard.lock();
            failure = outcome;
            writing = false;
            wake.notify_all();
            // Queued, so tell runs in the event loop of the thread told lives in, not on this one.
            // It gets copies of the function and the outcome, and Qt drops the call if told is
            // destroyed first.
            QMetaObject::invokeMethod(
                told, [tell = tell, outcome] { tell(outcome); }, Qt::QueuedConnection);
        }
    }

    static std::optional<FileError> write(const SavedState& state) {
        try {
            StateFile::save(state);
        } catch (const FileError& failure) {
            return failure;
        }
        return std::nullopt;
    }
};

namespace {

// The frame's corner, as move() takes it, and the client area's size, as resize() takes it.
std::optional<WindowGeometry> geometryOf(const QWidget& window) {
    return WindowGeometry{window.x(), window.y(), window.width(), window.height()};
}

} // namespace

StateKeeper::StateKeeper(PlayerCore& core, QWidget& playerWindow)
    : StateKeeper(core, playerWindow, Timing{}) {}

StateKeeper::StateKeeper(PlayerCore& core, QWidget& playerWindow, Timing timing)
    : core_(core), playerWindow_(playerWindow), writer_(std::make_shared<Writer>()) {
    StateFile::Claim claim = StateFile::claimOrWhyNot(StateFile::path());
    lock_ = std::move(claim.lock);
    heldByAnother_ = claim.heldByAnother;
    lockError_ = claim.error;
    if (heldByAnother_)
        std::fputs("odtwarzacz: stan zapisuje inny działający odtwarzacz; zmian z tego okna nie "
                   "zapamiętam.\n",
                   stderr);
    // told and tell are set before the thread starts and stay unchanged, so the writer never sees
    // them half made.
    writer_->told = this;
    writer_->tell = [this](const std::optional<FileError>& failure) { saved(failure); };
    quiet_.setSingleShot(true);
    quiet_.setInterval(timing.quiet);
    latest_.setSingleShot(true);
    latest_.setInterval(timing.latest);
    whilePlaying_.setInterval(timing.whilePlaying);
    // All three timers end in the same save; quiet_ and latest_ fire once per round of changes,
    // whilePlaying_ repeats.
    for (QTimer* timer : {&quiet_, &latest_, &whilePlaying_})
        connect(timer, &QTimer::timeout, this, &StateKeeper::saveInBackground);
    const auto onChange = [this] { changed(); };
    connect(&core_.playlist, &Playlist::entriesInserted, this, onChange);
    connect(&core_.playlist, &Playlist::entriesReset, this, onChange);
    connect(&core_.player, &Player::playingEntryChanged, this, onChange);
    connect(&core_.player.queue(), &PlayQueue::changed, this, onChange);
    connect(&core_.player, &Player::stateChanged, this, onChange);
    connect(&core_.player, &Player::stateChanged, this, &StateKeeper::followPlayback);
    connect(&core_.player, &Player::modeChanged, this, onChange);
    connect(&core_.player, &Player::volumeChanged, this, onChange);
    connect(&core_.player, &Player::seeked, this, onChange);
    connect(&core_.preferences, &Preferences::changed, this, onChange);
    connect(&core_.places, &ResumePlaces::changed, this, onChange);
    // The windows' moves and the application's Quit: asked to end, Qt closes every window before
    // the loop returns, so the playlist window's visibility is taken before that.
    QCoreApplication::instance()->installEventFilter(this);
    // The signal reports later changes only, so the state at this moment is taken by hand.
    followPlayback();
    // The lambda holds its own share of the Writer, so the mutex and the condition variable last
    // as long as run does.
    writer_->thread = std::thread([writer = writer_] { writer->run(); });
}

StateKeeper::~StateKeeper() {
    {
        std::lock_guard guard(writer_->lock);
        // Set under the lock, so that the writer cannot miss it between testing its condition and
        // falling asleep.
        writer_->stopping = true;
    }
    writer_->wake.notify_all();
    writer_->thread.join(); // writes what is waiting first: nothing saved is lost
}

bool StateKeeper::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Quit:
        // Only the first Quit with a playlist window is taken: by a later one the window may be
        // closed already. From then on current() uses playlistShown_ instead of asking the window.
        if (watched == QCoreApplication::instance() && playlistWindow_ && !ending_) {
            playlistShown_ = playlistWindow_->isVisible();
            ending_ = true;
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        // The filter sits on the application and sees the events of all its objects on this
        // thread, so the two windows are picked out here.
        if (watched == &playerWindow_ || watched == playlistWindow_)
            changed();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void StateKeeper::changed() {
    // The setters restore calls may report changes through the signals connected above; a save
    // must not be scheduled for them.
    if (restoring_)
        return;
    // quiet_ starts anew with each change, latest_ does not, and whichever runs out first saves.
    // If quiet_ took 2 s and latest_ 10 s, changes coming every second would be saved 10 s after
    // the first.
    quiet_.start();
    if (!latest_.isActive())
        latest_.start(); // a deadline: later changes do not move it
}

void StateKeeper::followPlayback() {
    if (stan != StanOdtwarzanie)
        whilePlaying_.stop();
    else if (!whilePlaying_.isActive())
        whilePlaying_.start();
}

SavedState StateKeeper::current() const {
    SavedState state;
    state.playlist = core_.playlist.paths();
    // An empty list is saved with -1, whatever indeks holds.
    state.current = core_.playlist.empty() ? -1 : indeks;
    state.queue = core_.player.queue().entries();
    if (stan != StanNicNieOtwarto && core_.player.playingEntry() >= 0)
        state.positionMs = static_cast<std::int64_t>(core_.player.position()) * 1000;
    state.volume = core_.player.volume();
    state.random = core_.player.random();
    state.repeat = core_.player.repeat();
    state.playerWindow = geometryOf(playerWindow_);
    state.playlistColumns = core_.preferences.extraColumns();
    state.tagEncoding = TextEncoding::nameOf(core_.preferences.tagEncoding());
    state.resumeLongFiles = core_.preferences.resumesLongFiles();
    state.places = core_.places.all();
    // Tells restore that the places are in this file, so that it does not turn to olderPlaces_.
    state.placesKept = true;
    if (playlistWindow_) {
        state.playlistWindow = geometryOf(*playlistWindow_);
        state.playlistShown = ending_ ? playlistShown_ : playlistWindow_->isVisible();
    } else {
        // Until the playlist window is made, the restored place and visibility are passed on, so a
        // save this early does not lose them.
        state.playlistWindow = playlistPlace_;
        state.playlistShown = playlistShown_;
    }
    // After a start with an empty list, the four fields of the saved list go back to the file as
    // they were read; the rest is saved as it is now.
    if (savedList_) {
        state.playlist = savedList_->playlist;
        state.current = savedList_->current;
        state.queue = savedList_->queue;
        state.positionMs = savedList_->positionMs;
    }
    return state;
}

void StateKeeper::saveInBackground() {
    // This save covers what both timers were waiting for; the next change starts them afresh.
    quiet_.stop();
    latest_.stop();
    if (heldByAnother_)
        return;
    if (!lock_) { // the folder may have been put right meanwhile
        StateFile::Claim claim = StateFile::claimOrWhyNot(StateFile::path());
        lock_ = std::move(claim.lock);
        // heldByAnother_ stays false here, so the next save tries for the lock again. If the claim
        // fails for another reason, the state is written without the lock.
        if (claim.heldByAnother)
            return;
    }
    {
        std::lock_guard guard(writer_->lock);
        // Replaces a state the writer has not taken yet; the lock keeps it from taking one half
        // assigned.
        writer_->waiting = current();
    }
    writer_->wake.notify_all();
}

std::optional<FileError> StateKeeper::saveNow() {
    saveInBackground();
    std::unique_lock guard(writer_->lock);
    // Both conditions are needed: the state may still wait or be in the middle of its write. If
    // nothing was handed over, the answer is the outcome of the last write.
    writer_->wake.wait(guard, [&] { return !writer_->waiting && !writer_->writing; });
    return writer_->failure;
}

void StateKeeper::saveAtTheEnd() {
    // Set before the first save, so that saved stays silent and a failure is not told twice.
    atTheEnd_ = true;
    if (heldByAnother_)
        return;
    // Each round takes a fresh snapshot; the loop ends when a write succeeds or the user declines
    // another try.
    while (const std::optional<FileError> failure = saveNow()) {
        const StateFile::FolderLook folder = StateFile::lookAtFolderOf(StateFile::path());
        std::fputs(Messages::terminalLine(Messages::stateNotSaved(folder, *failure)).c_str(),
                   stderr);
        if (!Dialogs::question(Messages::stateRetryAtEnd(folder, *failure)))
            return;
    }
}

// On the GUI thread, after each write.
void StateKeeper::saved(const std::optional<FileError>& failure) {
    if (atTheEnd_)
        return; // the end asks on its own
    if (failure && !toldFailure_) {
        // Set before the box opens, so that a further failure arriving meanwhile is not told
        // again.
        toldFailure_ = true;
        const QString text =
            Messages::stateNotSaved(StateFile::lookAtFolderOf(StateFile::path()), *failure);
        std::fputs(Messages::terminalLine(text).c_str(), stderr);
        Dialogs::errorBox(text);
    } else if (!failure && !lock_ && lockError_ != 0 && !toldLock_) {
        // The write succeeded but the lock could not be had; this too is told once.
        toldLock_ = true;
        const QString text = Messages::stateUnlocked(StateFile::path() + ".lock", lockError_);
        std::fputs(Messages::terminalLine(text).c_str(), stderr);
        Dialogs::errorBox(text);
    }
}

void StateKeeper::restore(Restoring what) {
    // A second player leaves the file as it is, damaged or not, to the one that keeps it.
    const SavedState state = heldByAnother_ ? StateFile::load() : StateFile::take();
    // Only a state an older version wrote has places left in the store: a first start does not
    // open the store for them.
    const bool olderState = !state.placesKept && ::access(StateFile::path().c_str(), F_OK) == 0;
    restoring_ = true;
    core_.player.setVolume(state.volume);
    core_.player.setRepeat(state.repeat);
    core_.player.setRandom(state.random);
    core_.preferences.setExtraColumns(state.playlistColumns);
    core_.preferences.setResumesLongFiles(state.resumeLongFiles);
    if (state.placesKept)
        core_.places.restore(state.places);
    else if (olderPlaces_ && olderState)
        core_.places.restore(olderPlaces_());
    // A name that is not known falls back to Automatic.
    core_.preferences.setTagEncoding(
        TextEncoding::encodingNamed(state.tagEncoding).value_or(TextEncoding::Encoding::Automatic));
    // Kept for current(), which writes this list back in place of the one on screen.
    if (what == Restoring::AllButTheList)
        savedList_ = state;
    else if (!state.playlist.empty()) {
        // The entries go in first, because the current index and the queue refer to them.
        core_.playlist.append(state.playlist);
        // The index comes from a file and may not fit: with three entries 0 to 2 are taken, while
        // -1 or 3 resumes nothing.
        if (state.current >= 0 && state.current < core_.playlist.size())
            core_.player.resumeAt(state.current, state.positionMs);
        core_.player.queueEntries(state.queue);
        core_.edits.forget(); // the list as it was left is where undoing stops
    }
    if (state.playerWindow)
        playerWindow_.move(state.playerWindow->x, state.playerWindow->y); // its size is fixed
    // Remembered even when there is no playlist window yet; followPlaylistWindow applies both once
    // it is made.
    playlistPlace_ = state.playlistWindow;
    playlistShown_ = state.playlistShown;
    restorePlaylistWindow();
    restoring_ = false;
}

void StateKeeper::followPlaylistWindow(QWidget& window) {
    playlistWindow_ = &window;
    // Before a restore there is no saved place to take: nothing happens.
    restoring_ = true;
    restorePlaylistWindow();
    restoring_ = false;
}

void StateKeeper::restorePlaylistWindow() {
    if (!playlistWindow_)
        return;
    if (playlistPlace_) {
        playlistWindow_->move(playlistPlace_->x, playlistPlace_->y);
        playlistWindow_->resize(playlistPlace_->width, playlistPlace_->height);
    }
    // Only shows: a window that is already visible is not hidden.
    if (playlistShown_)
        playlistWindow_->show();
}
