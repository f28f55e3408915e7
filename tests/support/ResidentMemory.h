#pragma once

#include <atomic>
#include <thread>

// The most resident memory the process held above what it held at the start, sampled every few
// milliseconds on a thread of its own for as long as this lives: what a reading or a playing
// took on top, whatever the process's peak was before.
class ResidentGrowth {
public:
    ResidentGrowth();
    ~ResidentGrowth();
    ResidentGrowth(const ResidentGrowth&) = delete;
    ResidentGrowth& operator=(const ResidentGrowth&) = delete;

    long mostKiB() const;

    static long residentKiB();

private:
    long start_;
    std::atomic<long> most_;
    std::atomic<bool> stop_{false};
    std::thread sampler_;
};
