#include "Responsiveness.h"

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
    sinceLast_.start();
}

void Responsiveness::tick() {
    longest_ = std::max(longest_, static_cast<double>(sinceLast_.nsecsElapsed()) / 1e6);
    sinceLast_.start();
}
