#pragma once

// Processor time, which a busy machine stretches far less than time on the clock.
class CpuClock {
public:
    // Used by the calling thread so far, in milliseconds.
    static double threadMs();
};
