#pragma once

#include <filesystem>

// What another process uses, read from /proc, and the fresh user each benchmark starts it as.
class ProcessFigures {
public:
    // Resident set size now, in MB.
    static double residentMb(int process);
    // Processor time used so far by all its threads (utime + stime), in seconds.
    static double cpuSeconds(int process);
    // Times its threads have given up the processor or had it taken so far: how often it woke.
    static long contextSwitches(int process);

    // A user of its own for each start, in home: no saved state, no other instance to hand over
    // to. Sets HOME and the XDG folders of every program started from then on.
    static void freshUser(const std::filesystem::path& home);
};
