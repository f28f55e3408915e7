#pragma once

#include <chrono>

// The moment by which a length must be known. Every loop over a file's bytes asks it, so that
// no file, however large or strange, holds its caller longer.
class Deadline {
public:
    using Clock = std::chrono::steady_clock;

    explicit Deadline(Clock::duration allowed) : end_(Clock::now() + allowed) {}

    bool passed() const { return Clock::now() > end_; }

private:
    Clock::time_point end_;
};
