#pragma once

#include <chrono>
#include <string>

// Temporary files that earlier saves of a target left behind when they were killed or crashed.
//
// Two players may save into one folder at the same time, so a file of ours is only cleared when
// its writer is gone: the writer holds a lock on it for its whole life, which the system drops
// when the writer ends in any way. A file is taken for stale when nobody holds its lock, it is
// ours (same owner as this process), and it is older than a short while: that covers the
// instant between a writer creating its file and taking the lock.
class StaleTemporaries {
public:
    static constexpr std::chrono::seconds youngest{10};

    // Removes the stale temporary files of the target from the folder (an open descriptor).
    // Never fails: what cannot be examined or removed stays.
    static void clear(int folder, const std::string& target);
};
