#pragma once

#include <chrono>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

// Starts programs and times how long each takes until its first window is on the screen and
// answers: mapped, and its event loop has replied to a ping sent right after the map (so the
// window has also had its first chance to paint). Measured from outside, as a person sees it.
class WindowWatch {
public:
    explicit WindowWatch(const std::string& display);
    ~WindowWatch();
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    struct Start {
        double wallMs; // from starting the program to its first window answering
        double cpuMs;  // processor time the program had used by then, all its threads
    };
    // Starts the program, waits for its first window to answer, then kills it. Throws when no
    // window answers within the limit.
    Start timeToWindow(const std::vector<std::string>& command,
                       std::chrono::seconds limit = std::chrono::seconds(30));

private:
    unsigned long waitForMap(std::chrono::steady_clock::time_point deadline);
    void waitForPong(unsigned long window, std::chrono::steady_clock::time_point deadline);
    bool nextEvent(void* event, std::chrono::steady_clock::time_point deadline);

    Display* display_;
    unsigned long root_;
    unsigned long protocols_;
    unsigned long ping_;
};
