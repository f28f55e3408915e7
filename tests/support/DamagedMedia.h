#pragma once

#include <functional>
#include <string>
#include <vector>

// Damaged copies of the test fixtures, of the kinds a music folder collects over the years: cut
// downloads, flipped bits, headers zeroed or lying about the length, files renamed to another
// type. Each is made in memory from a fixture, the same bytes every run.
class DamagedMedia {
public:
    struct Case {
        std::string name; // the file name to write it under: its extension may lie too
        std::function<std::string()> bytes;
    };

    static std::vector<Case> cases();
    // The bytes of the case of that name.
    static std::string bytesOf(const std::string& name);

    // The bytes of a fixture.
    static std::string fixtureBytes(const std::string& name);
};
