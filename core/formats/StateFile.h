#pragma once

#include "SavedState.h"
#include "files/FileLock.h"

#include <optional>
#include <string>

// The file that keeps the player's state between runs, in the user's configuration folder:
// $XDG_CONFIG_HOME/odtwarzacz/state, or ~/.config/odtwarzacz/state where that variable is unset
// or not an absolute path. Written whole or not at all (DiskFile::replace), in the format of
// SavedStateText. Safe to call from any thread.
//
// A file at that path that is not a whole state (damaged, cut short, or something else
// altogether, also behind a symbolic link) is never written over: it is set aside beside it as
// state.uszkodzony (SetAside) before a new state takes its place. A link to a state file, as
// dotfile managers make, is written through and stays.
class StateFile {
public:
    static std::string path();

    // The saved state; a default one (an empty player) when there is no file, or it cannot be
    // read, or it is damaged or cut short. Never throws.
    static SavedState load();
    static SavedState load(const std::string& path);

    // The saved state for a start: as load, except that a file that is not a whole state is set
    // aside, and what could still be read of it (SavedStateText::recover) is returned. A file
    // torn by a kill while it was written in place (InPlaceWrite) is first mended from the whole
    // new contents left beside it, keeping its links. Never throws; a file that cannot be set
    // aside is read as no state.
    static SavedState take();
    static SavedState take(const std::string& path);

    // Only one player at a time keeps the state: the one holding this lock, beside the file,
    // for as long as it runs. Nothing when another player holds it, or it cannot be made.
    static std::optional<FileLock> claim();
    static std::optional<FileLock> claim(const std::string& path);

    // The claim, and when it failed, why: a lock another player holds is told from a folder
    // where no lock (and likely no state) can be made.
    struct Claim {
        std::optional<FileLock> lock;
        bool heldByAnother = false;
        int error = 0; // without the lock and not held by another: the system's error number
    };
    static Claim claimOrWhyNot(const std::string& path);

    // What the user needs to hear of a state folder that takes no save: the folder, its owner
    // when that is another user, and whether something other than a folder stands there.
    struct FolderLook {
        std::string folder;
        std::string foreignOwner; // the owner's name (or number); empty for the user's own
        bool notAFolder = false;
    };
    static FolderLook lookAtFolderOf(const std::string& path);

    // What a file that is not a state gets after its name when it is set aside.
    static constexpr const char* asideSuffix = ".uszkodzony";

    // Saves the state, making the folders it needs (readable by the user alone), after setting
    // aside a file in its place that does not begin as a state file. Throws
    // FileError, whose text says why in Polish.
    static void save(const SavedState& state);
    static void save(const SavedState& state, const std::string& path);
};
