#pragma once

#include <string_view>

// Letter case as file formats and addresses mean it: A to Z against a to z, every other byte
// (a UTF-8 one too) only itself. Unlike the C library's, the same whatever the locale.
class AsciiCase {
public:
    static bool equal(std::string_view a, std::string_view b);
    static bool startsWith(std::string_view text, std::string_view start);
};
