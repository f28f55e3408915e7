/*
 * Keeps one listener and at most one unheard failure in state shared by the whole process. A
 * failure reported while nobody listens waits there for listen() to deliver it; a later one
 * replaces it.
 */
#include "EngineFailure.h"

#include <optional>
#include <utility>

namespace {

struct Report {
    EngineFailure::Listener listener;
    std::optional<EngineLoadFailure> untold; // reported while nobody listened
};

Report& shared() {
    static Report state;
    return state;
}

} // namespace

void EngineFailure::listen(Listener listener) {
    Report& state = shared();
    state.listener = std::move(listener);
    // The exchange empties untold before the listener is called, so the next listen() does not
    // tell it again.
    if (state.listener && state.untold)
        state.listener(*std::exchange(state.untold, std::nullopt));
}

void EngineFailure::report(const EngineLoadFailure& failure) {
    Report& state = shared();
    if (state.listener)
        state.listener(failure);
    else
        state.untold = failure;
}
