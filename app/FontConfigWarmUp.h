#pragma once

#include <thread>

// Loads the system's font configuration on a thread of its own while the application connects to
// the display. The first text the main window measures needs it, and reading the configuration
// files takes longer than anything else the window does before it can be shown; done alongside,
// it is ready by then. Whoever asks for it first (Qt or this thread) loads it; the other finds it
// loaded. The thread is joined when this object ends.
class FontConfigWarmUp {
public:
    FontConfigWarmUp();

private:
    std::jthread thread_;
};
