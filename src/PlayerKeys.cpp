/*
 * Turns the keys of one window into calls on the player. Each key becomes an action without a menu
 * entry, and the seek and volume keys pass through helpers that add a signed step to the player's
 * present value.
 */
#include "PlayerKeys.h"

#include "core/Player.h"
#include "core/PlayerState.h"
#include "platform/Guarded.h"

#include <QAction>
#include <QWidget>

#include <algorithm>

// The window is the parent, so this object lives as long as the window does.
PlayerKeys::PlayerKeys(QWidget& window, Player& player)
    : QObject(&window), window_(window), player_(player) {
    using Keys = KeyboardShortcuts;
    add(Keys::PlayPause, [this] { player_.playPause(); });
    add(Keys::SeekBack, [this] { seekBy(-Keys::seekSeconds); });
    add(Keys::SeekForward, [this] { seekBy(Keys::seekSeconds); });
    add(Keys::SeekFarBack, [this] { seekBy(-Keys::farSeekSeconds); });
    add(Keys::SeekFarForward, [this] { seekBy(Keys::farSeekSeconds); });
    add(Keys::VolumeUp, [this] { changeVolumeBy(Keys::volumeStep); });
    add(Keys::VolumeDown, [this] { changeVolumeBy(-Keys::volumeStep); });
    add(Keys::Next, [this] { player_.next(); });
    add(Keys::Previous, [this] { player_.previous(); });
}

void PlayerKeys::add(KeyboardShortcuts::Key key, std::function<void()> action) {
    auto* shortcut = new QAction(&window_);
    shortcut->setShortcuts(KeyboardShortcuts::keys(key));
    shortcut->setShortcutContext(Qt::WindowShortcut);
    connect(shortcut, &QAction::triggered, this, guardedSlot(std::move(action)));
    // Without this the action belongs to no widget and its shortcut stays dead.
    window_.addAction(shortcut);
}

void PlayerKeys::seekBy(int seconds) {
    if (stan == StanNicNieOtwarto)
        return; // nothing to seek in
    // Stops at the start: 5 seconds back from position 3 gives -2, which becomes 0.
    player_.seek(std::max(player_.position() + seconds, 0));
}

void PlayerKeys::changeVolumeBy(int change) {
    player_.setVolume(player_.volume() + change);
}
