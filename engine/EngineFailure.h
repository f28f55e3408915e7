#pragma once

#include <functional>
#include <string>

// How the engine tells the program that it could not start (its module missing, from another
// build, not loadable), so that start-up, which knows how to speak to the user, says so once.
// The engine itself shows nothing. GUI thread only.
class EngineFailure {
public:
    using Listener = std::function<void(const std::string& why)>;

    // Who hears of it (null: nobody). A failure reported before is told to it at once.
    static void listen(Listener listener);
    // Why the engine could not start, in Polish ("nie ma pliku …"); told to the listener once.
    static void report(const std::string& why);
};
