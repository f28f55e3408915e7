#pragma once

#include <string>
#include <string_view>

// Letter case as file formats and addresses mean it: A to Z against a to z, every other byte
// (a UTF-8 one too) only itself. Unlike the C library's, the same whatever the locale.
namespace AsciiCase {

constexpr char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool isLetter(char c) {
    return lower(c) >= 'a' && lower(c) <= 'z';
}

std::string lowered(std::string_view text);
bool equal(std::string_view a, std::string_view b);
bool startsWith(std::string_view text, std::string_view start);
bool endsWith(std::string_view text, std::string_view end);

} // namespace AsciiCase
