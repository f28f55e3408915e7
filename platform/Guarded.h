#pragma once

#include "ErrorBox.h"

#include <exception>
#include <type_traits>
#include <utility>

// Runs one event handler. Whatever it throws stops the handler there, is shown in the error box
// and goes no further: an exception never crosses into Qt's event loop.
template <typename Handler> void guarded(Handler&& handler) noexcept {
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        try {
            ErrorBox::show(std::current_exception());
        } catch (...) {
            // Nothing sensible is left to do when even the error box fails.
        }
    }
}

// Calls the handler with the signal's arguments, or with none when it takes none.
template <typename Handler, typename... Args>
void callSlot(const Handler& handler, Args&&... args) {
    if constexpr (std::is_invocable_v<const Handler&, Args...>)
        handler(std::forward<Args>(args)...);
    else
        handler();
}

// Wraps a handler for connecting to a Qt signal; a handler that takes no arguments ignores the
// signal's.
template <typename Handler> auto guardedSlot(Handler handler) {
    return [handler](auto&&... args) { guarded([&] { callSlot(handler, args...); }); };
}
