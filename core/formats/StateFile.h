#pragma once

#include "SavedState.h"

#include <string>

// The file that keeps the player's state between runs, in the user's configuration folder:
// $XDG_CONFIG_HOME/odtwarzacz/state, or ~/.config/odtwarzacz/state where that variable is unset
// or not an absolute path. Written whole or not at all (DiskFile::replace), in the format of
// SavedStateText. Safe to call from any thread.
class StateFile {
public:
    static std::string path();

    // The saved state; a default one (an empty player) when there is no file, or it cannot be
    // read, or it is damaged or cut short. Never throws.
    static SavedState load();
    static SavedState load(const std::string& path);

    // Saves the state, making the folders it needs (readable by the user alone). Throws
    // FileError, whose text says why in Polish.
    static void save(const SavedState& state);
    static void save(const SavedState& state, const std::string& path);
};
