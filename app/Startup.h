#pragma once

#include "desktop/OpenRequest.h"
#include "desktop/WindowActions.h"

#include <string>

struct EngineLoadFailure;
struct PlaylistReport;

class PlayerCore;
class SingleInstance;

// The program's life: the windows in their order, the loop, and the end.
class Startup {
public:
    // What main() learnt before the application was made.
    struct Options {
        // From the command line: files, and choices over the saved ones (saved from then on).
        OpenRequest files;
        bool emptyList = false;             // start with an empty list, the saved one untouched
        SingleInstance* instance = nullptr; // the first start's channel, to listen on
        bool sessionBus = false;            // offer MPRIS2 on the session bus
    };

    // The main window first, which hands its handle to the engine, then the hidden playlist
    // window, which takes file drops on its list. The program itself makes the playlist window
    // once the main window is painted.
    static void createWindows();
    // The desktop's channels close first; the playlist window withdraws its drop registration;
    // the main window releases lista. The engine is told nothing.
    static void destroyWindows();
    // The core the windows show, between createWindows and destroyWindows.
    static PlayerCore& playerCore();
    // Runs the whole program in an application made by the caller: Qt's texts in Polish, the
    // windows, the desktop's channels, the files from the command line, the loop. Whatever
    // escapes start-up or the loop is shown in the error box. Returns 0.
    static int run(const Options& options);
    static int run(); // no files, no channels: as in tests

    // After createWindows: later starts and MPRIS clients reach the player. Without a session
    // bus the player runs as it would without one. The program offers MPRIS once the main window
    // is painted.
    static void openDesktopChannels(const Options& options);
    // What a start asks for, this one's or a later one's: its choices taken first, then its
    // files added, the first one playing unless only enqueued. Lines about playlists that could
    // not be read go to standard error.
    static void openFiles(const OpenRequest& request);
    // The main window to the front, also when it was minimized.
    static void raiseMainWindow();
    static WindowActions windowActions();

private:
    // What the user is told on the terminal of a playlist file asked for from outside.
    static void tell(const PlaylistReport& report);
    static void showAsTheDesktopEntry();
    static void createPlayerWindow();
    static void createPlaylistWindow();
    static void finishStart(const Options& options);
    static void listenForLaterStarts(const Options& options);
    static void offerMpris(const Options& options);
    static void closeDesktopChannels();
    // The engine could not start: the user hears why.
    static void tellEngineFailure(const EngineLoadFailure& failure);
};
