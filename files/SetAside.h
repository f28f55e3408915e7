#pragma once

#include <string>

// Moves a file out of the way to a name of its own beside it, so that what was there is kept
// instead of being overwritten by what comes next. The new name is the path with the suffix,
// or with the suffix and ".2", ".3" and so on when that is taken: a copy set aside earlier is
// never replaced. A symbolic link is moved itself, never the file it points to. Safe to call
// from any thread.
class SetAside {
public:
    // Returns the name the file now has. Throws FileError, also when every name is taken.
    static std::string move(const std::string& path, const std::string& suffix);

    // How many copies of one file are kept side by side at most.
    static constexpr int mostCopies = 100;
};
