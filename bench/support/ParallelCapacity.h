#pragma once

// How much faster the machine works on two threads than on one, now: 2.0 on two idle cores,
// less when other work shares them. The reference against which a pool's own gain can be read.
// Measured twice: on pure computation, which stays in the processor's registers, and on work
// that reads memory all the time, as reading files does. On a virtual machine the two can differ
// a lot: a neighbour on the host that fills the caches slows one core's memory work and leaves
// its computation alone.
class ParallelCapacity {
public:
    struct Gains {
        double computation;
        double memoryWork;
    };
    // Takes a moment: measure once per run.
    static Gains measure();
};
