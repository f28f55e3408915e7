#pragma once

#include <chrono>
#include <functional>

// Runs the application's event loop from a test.
class EventLoop {
public:
    // Until the condition holds or the time is up; tells which.
    static bool runUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit);
    // For the whole time: for checking that nothing more happens, never for waiting on something.
    static void runFor(std::chrono::milliseconds time);
    // Until every message and queued call posted so far has been delivered, and every one those
    // post in turn, however busy the machine; tells whether that happened within a generous limit.
    static bool deliverPosted();
};
