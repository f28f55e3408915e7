#pragma once

#include <thread>

// Gets the fonts ready on threads of their own while the GUI thread starts: the system's font
// configuration while the application connects to the display, then Qt's list of the fonts while
// the main window is built. The first text the window measures needs both, and reading them takes
// longer than anything else the window does before it can be shown. Whoever asks first (Qt on the
// GUI thread or one of these threads) does the work; the other finds it done.
class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp(); // joins what was started
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // GUI thread, once the application object is made: on to Qt's list of the fonts.
    void applicationMade();
    // Until both are done; before the application object goes.
    void finish();

private:
    std::thread configuration_;
    std::thread qtList_;
};
