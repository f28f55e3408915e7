/*
 * Reads a leading whole number of seconds and gives nothing for what cannot be a known length.
 */
#include "LengthText.h"

#include <limits>

namespace {

// Lengths are whole seconds in an int everywhere in the player.
constexpr std::int64_t longest = std::numeric_limits<int>::max();

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<std::int64_t> LengthText::seconds(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '-')
        return std::nullopt;
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || !isDigit(text.front()))
        return std::nullopt;
    std::int64_t value = 0;
    // Stops at the first other character, so "215.4" gives 215. The limit is checked after each
    // digit, which keeps the sum far from overflowing: 2147483647 passes, 2147483648 gives
    // nothing.
    for (; !text.empty() && isDigit(text.front()); text.remove_prefix(1)) {
        value = value * 10 + (text.front() - '0');
        if (value > longest)
            return std::nullopt;
    }
    if (value == 0)
        return std::nullopt;
    return value;
}
