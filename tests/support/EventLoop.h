#pragma once

#include <chrono>
#include <functional>

// Runs the application's event loop from a test.
class EventLoop {
public:
    // Until the condition holds or the time is up; tells which.
    static bool runUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit);
    // For the whole time.
    static void runFor(std::chrono::milliseconds time);
};
