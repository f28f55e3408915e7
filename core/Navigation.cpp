/*
 * Chooses a step by the first case that fits: empty list, queued entry, random pick, either end,
 * then the neighbour.
 */
#include "Navigation.h"

Navigation::Step Navigation::decide(Direction direction, PlayMode mode, int size, int current,
                                    const RandomSource& random, int queued) {
    if (size <= 0)
        return {};
    if (direction == Direction::Next && queued >= 0 && queued < size)
        return {Step::PlayQueued, queued, false};
    if (mode == PlayMode::Random)
        return {Step::PlayEntry, random(size), false};
    const bool forward = direction == Direction::Next;
    // With size 5 in repeat mode, Next from 4 or 7 gives 0, and Previous from 0 or 7 gives 4.
    const bool atTheEnd = forward ? current >= size - 1 : current <= 0 || current >= size;
    if (atTheEnd && mode == PlayMode::Plain)
        return {Step::BackToTheStart, 0, true};
    if (atTheEnd)
        return {Step::PlayEntry, forward ? 0 : size - 1, true};
    return {Step::PlayEntry, forward ? current + 1 : current - 1, true};
}
