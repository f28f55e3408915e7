#pragma once

#include <functional>
#include <string>
#include <vector>

// Why the engine could not start: what the loader met, for start-up to word (messages/).
struct EngineLoadFailure {
    enum class Reason {
        NoModule,        // no module at any of the places
        NotLoadable,     // the system refused to load the module; detail is its own error
        NoEntryPoint,    // the module lacks the entry point named in detail
        NotOurs,         // the entry point answers with a table of another program
        OtherVersion,    // a module of another version: found against needed
        OtherTableSize,  // a table of another size in bytes: found against needed
        MissingFunction, // the table lacks the function named in detail
        Ended,           // the engine was ended before it was loaded
    };

    Reason reason = Reason::Ended;
    // Where the module was looked for (NoModule), or the one that was found.
    std::vector<std::string> places;
    std::string detail;
    unsigned long long found = 0;
    unsigned long long needed = 0;
};

// How the engine tells the program that it could not start (its module missing, from another
// build, not loadable), so that start-up, which knows how to speak to the user, says so once.
// The engine itself shows nothing. GUI thread only.
class EngineFailure {
public:
    using Listener = std::function<void(const EngineLoadFailure& failure)>;

    // Who hears of it (null: nobody). A failure reported before is told to it at once.
    static void listen(Listener listener);
    // Why the engine could not start; told to the listener once.
    static void report(const EngineLoadFailure& failure);
};
