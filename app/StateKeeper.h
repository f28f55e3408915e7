#pragma once

#include "core/formats/SavedState.h"
#include "files/FileError.h"
#include "files/FileLock.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class PlayerCore;
class QWidget;

// Keeps the player as the user left it: the playlist, the current entry and where it stood, the
// queue, the volume, the modes, both windows' places and whether the list was shown. Restored at
// start; saved shortly after each change, and every little while during playback for the
// position, on a thread of its own so that a long list never holds the window, and once more,
// whole, at the end. The playlist window may come later than the rest: it takes its saved place
// when it does, and until then the saved place is what is kept.
//
// One player keeps the state file at a time (StateFile::claim): a second one, started beside
// the first under another runtime folder or when the first did not answer, restores the state
// but keeps its own changes in memory only, so that the last to end does not wipe out the
// other's. A folder where no lock can be made is no other player: the state is saved all the
// same wherever that still works.
//
// A save that fails is told in a window, once a run: which folder, why, and whose it is when
// it is not the user's. At the end the user chooses between trying again and ending without
// saving.
class StateKeeper : public QObject {
    Q_OBJECT

public:
    // When the state is written. A save answers every change, however many follow it.
    struct Timing {
        // After a change, once things have been quiet this long,
        std::chrono::milliseconds quiet{2000};
        // but never later than this after the first change not yet saved: entries of a second
        // each, played one after another, are changes without a pause.
        std::chrono::milliseconds latest{5000};
        // While something plays, this often, for the position; nothing runs while nothing plays.
        std::chrono::milliseconds whilePlaying{30000};
    };

    enum class Restoring {
        Everything,
        // A start asked for an empty list: the saved list, its current entry and position stay
        // saved as they are for the whole run, whatever list is made meanwhile.
        AllButTheList,
    };

    StateKeeper(PlayerCore& core, QWidget& playerWindow);
    StateKeeper(PlayerCore& core, QWidget& playerWindow, Timing timing);
    ~StateKeeper() override;
    StateKeeper(const StateKeeper&) = delete;
    StateKeeper& operator=(const StateKeeper&) = delete;

    // Where the places to resume from were kept before they were kept with the state: taken
    // over once, by the first restore of a state file that does not keep them yet.
    void takeOlderPlacesFrom(std::function<std::vector<ResumePlace>()> older) {
        olderPlaces_ = std::move(older);
    }
    // Puts the saved state in place; a missing state file leaves an empty player, a damaged one
    // what could be read of it.
    void restore(Restoring what = Restoring::Everything);
    // Writes the state now and waits for it; what went wrong, if anything.
    std::optional<FileError> saveNow();
    // At the end of the program: saveNow, and while that fails, asks whether to try again.
    void saveAtTheEnd();
    // The playlist window from now on, put where it was saved, and shown if it was, when the
    // state has been restored already.
    void followPlaylistWindow(QWidget& window);
    // False for a player that keeps its changes in memory only, as another one keeps the file.
    bool keepsTheFile() const { return !heldByAnother_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Writer;

    SavedState current() const;
    void changed();
    void followPlayback();
    void saveInBackground();
    void saved(const std::optional<FileError>& failure);
    void restorePlaylistWindow();

    PlayerCore& core_;
    QWidget& playerWindow_;
    QWidget* playlistWindow_ = nullptr;
    // Where the playlist window was, as restored, until it is followed.
    std::optional<WindowGeometry> playlistPlace_;
    // Whether the playlist window is shown: as restored until it is followed, and as it was when
    // the program was asked to end, after which Qt closes every window.
    bool playlistShown_ = false;
    bool ending_ = false;
    // The saved list, current entry and position, kept as they are after a start with an empty
    // list.
    std::optional<SavedState> savedList_;
    QTimer quiet_{this};
    QTimer latest_{this};
    QTimer whilePlaying_{this};
    std::optional<FileLock> lock_;
    bool heldByAnother_ = false;
    int lockError_ = 0; // why no lock could be made, when no other player holds it
    bool toldFailure_ = false;
    bool toldLock_ = false;
    bool atTheEnd_ = false;
    std::shared_ptr<Writer> writer_;
    bool restoring_ = false;
    std::function<std::vector<ResumePlace>()> olderPlaces_;
};
