#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Names of the files a save writes beside its target before they take the target's place.
// They are hidden and say whose they are: ".<target>.odtwarzacz-XXXXXX", or, where that would
// pass the file system's limit on a name's length, the short ".odtw-XXXXXX.tmp", which fits any
// file system. A later save knows them by these shapes, and by nothing else.
class TemporaryName {
public:
    static constexpr std::size_t uniqueLength = 6;

    // The name for a file beside the target; unique is uniqueLength letters or digits.
    static std::string make(const std::string& target, std::string_view unique,
                            std::size_t longestName);

    // Whether the name has one of the shapes make gives for this target.
    static bool isOursFor(std::string_view name, const std::string& target);

    // uniqueLength letters and digits, drawn from the system's random source.
    static std::string randomUnique();
};
