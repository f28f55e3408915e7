/*
 * Samples resident memory on a background thread that keeps the highest value seen.
 */
#include "ResidentMemory.h"

#include <unistd.h>

#include <chrono>
#include <fstream>

ResidentGrowth::ResidentGrowth() : start_(residentKiB()), most_(start_) {
    sampler_ = std::thread([this] {
        while (!stop_) {
            const long now = residentKiB();
            if (now > most_)
                most_ = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
}

ResidentGrowth::~ResidentGrowth() {
    // Set before the join, since the sampling loop ends only on this flag.
    stop_ = true;
    sampler_.join();
}

long ResidentGrowth::mostKiB() const {
    const long now = residentKiB();
    // Reads once more to catch growth since the last sample.
    return (now > most_ ? now : most_.load()) - start_;
}

long ResidentGrowth::residentKiB() {
    long pages = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    // Counted in pages: with 4096-byte pages, 100 pages give 400 KiB.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}
