#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

// Gets the fonts ready on a thread of its own while the GUI thread starts: the system's font
// configuration while the application connects to the display, then Qt's list of the fonts while
// the main window is built. The first text the window measures needs both, and reading them takes
// longer than anything else the window does before it can be shown. Whoever asks first (Qt on the
// GUI thread or this thread) does the work; the other finds it done.
class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp(); // joined, without going on to Qt's list if it was never asked to
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // GUI thread, once the application object is made: go on to Qt's list of the fonts.
    void applicationMade();
    // Until the thread is done; before the application object goes.
    void finish();

private:
    void run(std::stop_token stop);

    std::mutex lock_;
    std::condition_variable_any madeOrStopped_;
    bool made_ = false;
    std::jthread thread_;
};
