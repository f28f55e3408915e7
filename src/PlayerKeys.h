#pragma once

#include "KeyboardShortcuts.h"

#include <QObject>

#include <functional>

class Player;
class QWidget;

// The player's keys on one window (play and pause, seeking, the volume, Next and Previous), each
// doing what its control does, wherever the focus is in the window. A focused text field keeps
// the keys it types with: Qt offers them to it first (a shortcut override), and it takes them.
class PlayerKeys : public QObject {
public:
    PlayerKeys(QWidget& window, Player& player);

private:
    void add(KeyboardShortcuts::Key key, std::function<void()> action);
    void seekBy(int seconds);
    void changeVolumeBy(int change);

    QWidget& window_;
    Player& player_;
};
