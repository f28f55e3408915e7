#pragma once

// The random choice of the next entry: uniform over the list, and a new sequence every run.
class RandomPick {
public:
    // A position from 0 to size - 1; size must be above 0.
    static int position(int size);
    // Makes the sequence repeatable (tests).
    static void seed(unsigned value);
};
