#pragma once

// The benchmark's own memory.
class Memory {
public:
    // Resident set size now, in MB.
    static double residentMb();
};
