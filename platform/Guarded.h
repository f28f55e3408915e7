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

// Wraps a handler for connecting to a Qt signal; a handler that takes no arguments ignores the
// signal's.
template <typename Handler> auto guardedSlot(Handler handler) {
    return [handler](auto&&... args) {
        guarded([&] {
            if constexpr (std::is_invocable_v<const Handler&, decltype(args)...>)
                handler(args...);
            else
                handler();
        });
    };
}
