#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// "%XX" escapes, as file URLs and our own state file write bytes that text cannot hold.
namespace PercentEscapes {

// The value of a hexadecimal digit in either case; -1 for any other character.
int digitValue(char c);
// The byte that the escape starting at text[at] stands for; nothing when no '%' and two
// hexadecimal digits start there.
std::optional<char> byteAt(std::string_view text, std::size_t at);
// Appends the escape of the byte, upper-case digits: "%C5".
void append(std::string& text, char byte);

} // namespace PercentEscapes
