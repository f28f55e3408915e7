#pragma once

#include "core/formats/SavedState.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>

class PlayerCore;
class QWidget;

// Keeps the player as the user left it: the playlist, the current entry and where it stood,
// the volume, the modes, both windows' places and whether the list was shown. Restored at start;
// saved shortly after each change, on a thread of its own so that a long list never holds the
// window, and once more, whole, at the end. The playlist window may come later than the rest: it
// takes its saved place when it does, and until then the saved place is what is kept.
class StateKeeper : public QObject {
    Q_OBJECT

public:
    StateKeeper(PlayerCore& core, QWidget& playerWindow);
    ~StateKeeper() override;
    StateKeeper(const StateKeeper&) = delete;
    StateKeeper& operator=(const StateKeeper&) = delete;

    // Puts the saved state in place; a missing or damaged state file leaves an empty player.
    void restore();
    // Writes the state now and waits for it: at the end of the program.
    void saveNow();
    // The playlist window from now on, put where it was saved, and shown if it was, when the
    // state has been restored already.
    void followPlaylistWindow(QWidget& window);

    // After a change, the state is written once things have been quiet this long.
    static constexpr int quietMs = 2000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Writer;

    SavedState current() const;
    void changed();
    void saveInBackground();
    void restorePlaylistWindow();

    PlayerCore& core_;
    QWidget& playerWindow_;
    QWidget* playlistWindow_ = nullptr;
    // Where the playlist window was, as restored, until it is followed.
    std::optional<WindowGeometry> playlistPlace_;
    bool playlistShown_ = false;
    QTimer quiet_;
    std::shared_ptr<Writer> writer_;
    bool restoring_ = false;
};
