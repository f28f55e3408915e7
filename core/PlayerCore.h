#pragma once

#include "DropIntake.h"
#include "EditHistory.h"
#include "LengthReader.h"
#include "ListSorter.h"
#include "Player.h"
#include "Playlist.h"
#include "PlaylistLoader.h"
#include "Preferences.h"

#include <deque>
#include <string>
#include <vector>

// The player's logic as one piece, made by start-up before the windows and ended after them:
// the playlist, playback over the engine, and the lengths read in the background.
class PlayerCore {
public:
    explicit PlayerCore(LengthReader::Read read = LengthReader::readWithEngine);

    // Media files from a drop, the command line or a second start: files of the media kinds
    // (MediaKinds), in any letter case, are appended; folders, devices and pipes named like them
    // are not. A path with nothing at it is kept and shows as missing, as in a playlist file.
    // Returns the position of the first one added, or -1 when none was. While playlist files
    // are being read, the files wait behind them and go in after their entries, in the order
    // given (-1: not added yet).
    int addMediaFiles(std::vector<std::string> paths);
    // A drop on the list: its media files are appended at once, as by addMediaFiles; the rest
    // (folders, playlist files, anything else) is sorted in the background (DroppedFiles) and
    // appended when it comes, drops.sorted telling what was left out, with the drop's notLocal
    // addresses that named no file here.
    void addDrop(std::vector<std::string> paths, std::size_t notLocal = 0);
    // The entries of a playlist file, with their titles, appended as one batch. Returns the
    // position of the first one, or -1 for none.
    int appendPlaylist(const PlaylistContents& contents);

    Playlist playlist;
    Player player{playlist};
    // The windows' changes to the list, to undo and redo.
    EditHistory edits{player};
    // Sorts by a column off the GUI thread, as a step of the history.
    ListSorter sorter{playlist, edits};
    Preferences preferences;
    // Playlist files read in the background; what they hold is appended when it comes.
    PlaylistLoader playlistFiles;
    // Drops with folders or playlist files, sorted in the background.
    DropIntake drops;
    LengthReader lengths; // last, so that it stops first

private:
    int appendMediaFiles(std::vector<std::string> paths);
    // Files that came while playlist files were read, each with the number of reads to have
    // come back before it goes in.
    struct WaitingFiles {
        std::vector<std::string> paths;
        long long afterDelivered = 0;
    };
    void takeWaitingFiles();
    std::deque<WaitingFiles> waitingFiles_;
    void appendDrop(const DroppedFiles::Sorted& drop);
};
