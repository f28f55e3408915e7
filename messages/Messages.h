#pragma once

#include "core/formats/PlaylistFile.h"
#include "core/formats/PlaylistReport.h"
#include "core/formats/StateFile.h"
#include "engine/EngineFailure.h"
#include "files/FileError.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

// The Polish sentences the user reads about what the core did or could not do. The core says
// what happened (a FileError, a PlaylistReport, a signal); the windows, the terminal and the
// desktop's channels all word it here, so that each says it the same way.
class Messages {
public:
    // A path as a message shows it: in Polish quotes, with any line break made visible.
    static QString quoted(const std::string& path);

    // Why a file could not be read or written, as the end of a sentence ("nie ma takiego
    // pliku"), with where the old contents were kept when a save left a copy.
    static QString fileError(const FileError& error);

    // That a playlist file could not be read, or which of its entries were left out. Only for
    // a report worth telling.
    static QString playlistReport(const PlaylistReport& report);

    // A playlist could not be saved to the path.
    static QString playlistNotSaved(const std::string& path, const FileError& error);

    // The player's state could not be saved in its folder: where, why, and whose the folder is
    // when it is not the user's.
    static QString stateNotSaved(const StateFile::FolderLook& folder, const FileError& error);
    // No lock could be made beside the state file: it is saved all the same.
    static QString stateUnlocked(const std::string& lockPath, int error);
    // At the end, after stateNotSaved: whether to try again (true) or end without saving.
    static QString stateRetryAtEnd(const StateFile::FolderLook& folder, const FileError& error);

    // A playlist cannot be saved at all: the path of one of its entries has a line break.
    static QString playlistPathUnsavable(const std::string& entryPath);

    // Why a file is taken for no playlist (see PlaylistFile::doubtAbout), as the end of a
    // sentence; the doubt is not None.
    static QString doubtfulPlaylist(PlaylistFile::Doubt doubt);

    // The question asked before reading a file that is probably no playlist.
    static QString readDoubtfulPlaylist(const std::string& path, PlaylistFile::Doubt doubt);

    // What a drop on the list left out: addresses of no file here, files neither media nor
    // playlists, files or folders that could not be read, files that are probably no playlist, and
    // the rest of folders too big to walk whole. Only when one of them is there.
    static QString dropLeftOut(std::size_t notLocal, std::size_t notMedia, std::size_t unreadable,
                               std::size_t doubtfulPlaylists, bool cutShort);

    // No entry of the list would play, one after another.
    // After what plays, when a long file went on where the user had left it.
    static QString resumedFrom(std::int64_t positionMs);
    static QString listGaveUp();

    // What "Usuń brakujące pliki" and "Usuń duplikaty" took off the list: that many entries of
    // files that were not found, or naming a file an entry before them names; none, too.
    static QString missingRemoved(int count);
    static QString duplicatesRemoved(int count);

    // What the repeat box says while one entry repeats (chosen from the desktop's controls).
    static QString repeatingOneEntry();

    // The entry the user chose to play names a file that is not there.
    static QString chosenFileMissing(const std::string& path);

    // No sound server or device took the sound: the file plays, unheard.
    static QString noSoundOutput();

    // The engine could not be loaded, and what that leaves the player unable to do.
    static QString engineNotLoaded(const EngineLoadFailure& failure);

    // A line for the terminal: the program's name before the text, in UTF-8.
    static std::string terminalLine(const QString& text);

private:
    static QString skippedEntries(const PlaylistReport& report);
    static QString whyStateNotSaved(const StateFile::FolderLook& folder, const FileError& error);
    static QString whyNoEngine(const EngineLoadFailure& failure);
};
