#pragma once

#include "engine/MediaEngine.h"

#include <tuple>

// Every engine function as it answers with no engine: the value MediaEngine.h lists for it, and
// nothing done. NoEngine does better where the player must hear of a failure.
class NoEngineAnswers {
public:
#define NO_ENGINE_ANSWER(name, result, parameters, arguments, withoutEngine)                       \
    result name parameters const {                                                                 \
        (void)std::forward_as_tuple arguments;                                                     \
        return withoutEngine;                                                                      \
    }
    MEDIA_ENGINE_FUNCTIONS(NO_ENGINE_ANSWER)
#undef NO_ENGINE_ANSWER
};
