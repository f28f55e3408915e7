#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// "%XX" escapes, as file URLs and our own state file write bytes that text cannot hold.
class PercentEscapes {
public:
    // The value of a hexadecimal digit in either case; -1 for any other character.
    static int digitValue(char c);
    // The byte that the escape starting at text[at] stands for; nothing when no '%' and two
    // hexadecimal digits start there.
    static std::optional<char> byteAt(std::string_view text, std::size_t at);
};
