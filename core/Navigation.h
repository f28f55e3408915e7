#pragma once

#include <functional>

// How Next and Previous move through the playlist. Random wins over repeat.
enum class PlayMode { Plain, Repeat, Random };

// What Next or Previous does, decided from the list's size, the current entry, the mode, the
// first entry queued and a random source alone, so that it can be tested without a window or an
// engine.
class Navigation {
public:
    enum class Direction { Next, Previous };

    struct Step {
        enum Kind {
            Nothing,       // the list is empty
            PlayEntry,     // load and play `entry`
            PlayQueued,    // load and play `entry`, the first of the queue, which it leaves
            BackToTheStart // plain mode past either end: the first entry loaded, not playing
        };
        Kind kind = Nothing;
        int entry = 0;
        // Whether `entry` becomes the current one; random picks and queued entries leave the
        // current entry alone, so that the list goes on from where it was.
        bool becomesCurrent = false;

        bool operator==(const Step&) const = default;
    };

    // A position from 0 to size - 1.
    using RandomSource = std::function<int(int size)>;

    // A current entry outside the list counts as the last one for Next and the first one for
    // Previous, so that a step is always defined. An entry queued (PlayQueue::first, -1 for
    // none) comes before whatever the mode says, for Next only.
    static Step decide(Direction direction, PlayMode mode, int size, int current,
                       const RandomSource& random, int queued = -1);
};
