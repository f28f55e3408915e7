/*
 * Multiplies the resident page count, statm's second field, by the page size; MB means a million
 * bytes.
 */
#include "Memory.h"

#include <fstream>
#include <unistd.h>

double Memory::residentMb() {
    std::ifstream in("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    in >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}
