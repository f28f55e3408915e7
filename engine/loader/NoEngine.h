#pragma once

#include "platform/WinTypes.h"

// What the engine functions do when the engine module could not be loaded: nothing can be
// played or measured, and the player hears so the way it hears of any file it cannot play.
// Each Laduj makes a new medium that cannot be played; Play reports its failure. GUI thread,
// except lengthOrError.
class NoEngine {
public:
    void setWindow(HWND window) { window_ = window; }
    // A new medium that cannot be played; -1, as for a file refused at once.
    int load();
    // Posts the failure of the current medium, if any.
    void play() const;
    void close() { open_ = false; }
    long medium() const { return medium_; }

    // -2 when there is no regular file at the path, else -1: nothing can be read as media.
    // Any thread.
    static int lengthOrError(const char* path);

private:
    HWND window_ = nullptr;
    long medium_ = 0;
    bool open_ = false;
};
