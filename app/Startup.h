#pragma once

class PlayerCore;

// The program's life: the windows in their order, the loop, and the end.
class Startup {
public:
    // The main window first, which hands its handle to the engine, then the hidden playlist
    // window, which takes file drops on its list.
    static void createWindows();
    // The playlist window withdraws its drop registration; the main window releases lista.
    // The engine is told nothing.
    static void destroyWindows();
    // The core the windows show, between createWindows and destroyWindows.
    static PlayerCore& playerCore();
    // Runs the whole program in an application made by the caller. Whatever escapes start-up
    // or the loop is shown in the error box. Returns 0.
    static int run();
};
