/*
 * Reads the calling thread's own processor clock, so other threads' work is left out.
 */
#include "CpuClock.h"

#include <ctime>

double CpuClock::threadMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}
