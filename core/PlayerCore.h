#pragma once

#include "DropIntake.h"
#include "EditHistory.h"
#include "FileRequests.h"
#include "LengthReader.h"
#include "ListSorter.h"
#include "MissingFiles.h"
#include "Player.h"
#include "Playlist.h"
#include "PlaylistLoader.h"
#include "Preferences.h"
#include "ResumePlaces.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

// The player's logic as one piece, made by start-up before the windows and ended after them:
// the playlist, playback over the engine, and the lengths read in the background.
class PlayerCore {
public:
    explicit PlayerCore(LengthReader::Read read = LengthReader::readWithEngine,
                        PlaylistLoader::ReadFile readPlaylist = PlaylistLoader::readNow);

    // Media files from a drop, the command line or a second start: files of the media kinds
    // (MediaKinds), in any letter case, are appended; folders, devices and pipes named like them
    // are not. A path with nothing at it is kept and shows as missing, as in a playlist file.
    // Returns the position of the first one added, or -1 when none was. While playlist files
    // are being read, the files wait behind them and go in after their entries, in the order
    // given (-1: not added yet).
    int addMediaFiles(std::vector<std::string> paths);
    // Told the position of the first entry some files added once they are in; -1 for none.
    using Placed = std::function<void(int first)>;
    // As above, telling where the files went once they are in, at once or after waiting.
    void addMediaFiles(std::vector<std::string> paths, Placed placed);
    // Told where a playlist file's entries went (-1: none went in) and what its read left out.
    using PlaylistPlaced = std::function<void(int first, const PlaylistReport& report)>;
    // Reads a playlist file in the background, as playlistFiles.load, and tells where its
    // entries went when they are in.
    void loadPlaylist(const std::string& path, PlaylistPlaced placed);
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
    // "Usuń brakujące pliki", after a look at the disk off the GUI thread.
    MissingFiles missing{playlist, edits};
    Preferences preferences;
    // Where the user left long files: the player's memory of them, kept with the state.
    ResumePlaces places;
    // Playlist files read in the background; what they hold is appended when it comes.
    PlaylistLoader playlistFiles;
    // Drops with folders or playlist files, sorted in the background.
    DropIntake drops;
    // Files asked for from outside the windows.
    FileRequests requests{*this};
    LengthReader lengths; // last, so that it stops first

private:
    int appendMediaFiles(std::vector<std::string> paths);
    // Files that came while playlist files were read, each with the number of reads to have
    // come back before it goes in.
    struct WaitingFiles {
        std::vector<std::string> paths;
        long long afterDelivered = 0;
        Placed placed;
    };
    // Puts the files behind the playlist files being read, if any are: true when it did.
    bool waitForReads(std::vector<std::string>& paths, Placed& placed);
    void takeWaitingFiles();
    std::deque<WaitingFiles> waitingFiles_;
    // Reads of playlist files someone waits for, by the number of the read.
    struct AwaitedRead {
        long long serial = 0;
        PlaylistPlaced placed;
    };
    void readCameBack(int first, const PlaylistReport& report);
    std::deque<AwaitedRead> awaitedReads_;
    void appendDrop(const DroppedFiles::Sorted& drop);
};
