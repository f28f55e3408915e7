#pragma once

#include <chrono>
#include <set>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

// Starts programs and times how long each takes until its first window is on the screen and
// answers: mapped, its first frame drawn into it, and its event loop has replied to a ping sent
// after that. Measured from outside, as a person sees it. A window that is mapped but not yet
// drawn shows nothing of its own, and a program can map its window well before it draws into it:
// the time of the map alone is reported beside it for information.
class WindowWatch {
public:
    explicit WindowWatch(const std::string& display);
    ~WindowWatch();
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    struct Start {
        double mappedMs; // from starting the program to its first window being mapped
        double wallMs;   // to that window drawn and answering
        double cpuMs;    // processor time the program had used by then, all its threads
    };
    // Starts the program, waits for its first window to answer, then kills it. Throws when no
    // window answers within the limit.
    Start timeToWindow(const std::vector<std::string>& command,
                       std::chrono::seconds limit = std::chrono::seconds(30));
    // Starts the program and waits for its first window to be drawn and answer, as
    // timeToWindow does, but leaves it running: its process, for end(). Throws when no window
    // answers within the limit.
    int startShown(const std::vector<std::string>& command,
                   std::chrono::seconds limit = std::chrono::seconds(30));
    // Ends a program that startShown started.
    static void end(int process);

private:
    // Until the first window made since the start is drawn and answers; the time of its map.
    double waitUntilShown(std::chrono::steady_clock::time_point started,
                          std::chrono::seconds limit);
    unsigned long waitForMap(std::chrono::steady_clock::time_point deadline);
    void waitForFirstFrame(unsigned long window, std::chrono::steady_clock::time_point deadline);
    // Every window made on the root is watched from its making, so no drawing comes too early.
    void watchDrawing(unsigned long window);
    void noteEvent(const void* event);
    void waitForPong(unsigned long window, std::chrono::steady_clock::time_point deadline);
    bool nextEvent(void* event, std::chrono::steady_clock::time_point deadline);

    Display* display_;
    unsigned long root_;
    unsigned long protocols_;
    unsigned long ping_;
    int damageEvents_ = 0;
    std::set<unsigned long> drawn_; // windows drawn into since they were made
};
