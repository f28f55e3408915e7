/*
 * Reads and writes single "%XX" escapes.
 */
#include "PercentEscapes.h"

int PercentEscapes::digitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<char> PercentEscapes::byteAt(std::string_view text, std::size_t at) {
    // Both digits must lie inside the text, so "%4" at its end gives nothing.
    if (at + 2 >= text.size() || text[at] != '%')
        return std::nullopt;
    const int high = digitValue(text[at + 1]);
    const int low = digitValue(text[at + 2]);
    if (high < 0 || low < 0)
        return std::nullopt;
    return static_cast<char>(high * 16 + low);
}

void PercentEscapes::append(std::string& text, char byte) {
    static constexpr char digits[] = "0123456789ABCDEF";
    // Where char is signed, a byte such as 0xC5 is negative and would give a wrong index; as
    // unsigned it gives 12 and 5, "%C5".
    const auto value = static_cast<unsigned char>(byte);
    text += '%';
    text += digits[value >> 4];
    text += digits[value & 0xF];
}
