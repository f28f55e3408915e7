#pragma once

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <chrono>
#include <functional>

class PlayerCore;

// The program's two windows as start-up makes them, both on the screen, on the real engine
// loaded as the program loads it, with a cache folder of their own (nothing read before is
// known). For benchmarks of what the user sees.
class BenchWindows {
public:
    // Waits until the engine module is in; engineLoadMs() tells how long that took.
    BenchWindows();
    ~BenchWindows();
    BenchWindows(const BenchWindows&) = delete;
    BenchWindows& operator=(const BenchWindows&) = delete;

    PlayerCore& core();
    double engineLoadMs() const { return engineLoadMs_; }

    // Runs the event loop until the condition holds (looked at every millisecond); returns the
    // milliseconds since `since` at that moment, or -1 when the limit passed first.
    static double runUntil(const std::function<bool()>& condition, const QElapsedTimer& since,
                           std::chrono::seconds limit = std::chrono::seconds(120));

private:
    QTemporaryDir cache_;
    double engineLoadMs_ = 0;
};
