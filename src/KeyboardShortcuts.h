#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

// Every key the two windows answer, with what it does: the actions take their keys from here,
// and the "Skróty klawiszowe" box lists them from here, so that the two never disagree.
class KeyboardShortcuts {
public:
    enum Key {
        // The player's, in both windows.
        PlayPause,
        SeekBack,
        SeekForward,
        SeekFarBack,
        SeekFarForward,
        VolumeUp,
        VolumeDown,
        Next,
        Previous,
        Open,
        Quit,
        // The playlist window's.
        PlayRow,
        RemoveRows,
        SelectAll,
        Rename,
        Find,
        PlayNext,
        Undo,
        Redo,
        KeyCount
    };

    static QList<QKeySequence> keys(Key key);
    // One line a key: the keys as written on the keyboard, then what they do; the playlist
    // window's under a heading of their own, as they work there.
    static QString summary();

    // How far the keys seek, in seconds, and how much they change the volume (0 to 1000).
    static constexpr int seekSeconds = 5;
    static constexpr int farSeekSeconds = 30;
    static constexpr int volumeStep = 100;
};
