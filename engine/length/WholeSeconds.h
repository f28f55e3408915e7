#pragma once

#include <climits>
#include <cmath>

// Seconds as the engine reports them: whole, cut toward zero. Taken to the millisecond first,
// so that 2.9999999 from a seek to 3 s counts as 3; out of range or not a number counts as 0.
inline int wholeSeconds(double seconds) {
    const double milliseconds = std::round(seconds * 1000.0);
    if (!(milliseconds > 0) || milliseconds / 1000.0 >= static_cast<double>(INT_MAX))
        return 0;
    return static_cast<int>(milliseconds / 1000.0);
}
