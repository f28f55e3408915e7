/*
 * A timer on the watched thread compares each tick with the one before; a gap is known only once
 * the tick that ends it arrives.
 */
#include "Responsiveness.h"

#include "CpuClock.h"

#include <algorithm>

Responsiveness::Responsiveness() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, &Responsiveness::tick);
    restart();
    timer_.start();
}

void Responsiveness::restart() {
    longest_ = 0;
    longestEnded_ = 0;
    longestBusy_ = 0;
    cpuAtLast_ = CpuClock::threadMs();
    sinceLast_.start();
    sinceStart_.start();
}

void Responsiveness::tick() {
    const double gap = static_cast<double>(sinceLast_.nsecsElapsed()) / 1e6;
    const double cpu = CpuClock::threadMs();
    if (gap > longest_) {
        longest_ = gap;
        longestEnded_ = static_cast<double>(sinceStart_.nsecsElapsed()) / 1e6;
        // Processor time since the previous tick, so it covers the same stretch as the gap.
        longestBusy_ = cpu - cpuAtLast_;
    }
    cpuAtLast_ = cpu;
    sinceLast_.start();
}
