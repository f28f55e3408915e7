#pragma once

// How much faster the machine does pure computation on two threads than on one, now: 2.0 on
// two idle cores, less when other work shares them. The reference against which a pool's own
// gain can be read on a busy machine.
class ParallelCapacity {
public:
    // Takes some 100 to 200 ms.
    static double measure();
};
