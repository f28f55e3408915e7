/*
 * Folds case byte by byte through lower(); the prefix and suffix tests cut a view and leave the
 * comparison to equal().
 */
#include "AsciiCase.h"

#include <algorithm>

std::string AsciiCase::lowered(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), lower);
    return result;
}

bool AsciiCase::equal(std::string_view a, std::string_view b) {
    // Sizes go first: std::equal reads as many bytes from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

bool AsciiCase::startsWith(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && equal(text.substr(0, start.size()), start);
}

bool AsciiCase::endsWith(std::string_view text, std::string_view end) {
    // Without the size check the unsigned subtraction would wrap; "a.MP3" against ".mp3" compares
    // from 5 - 4 = 1.
    return text.size() >= end.size() && equal(text.substr(text.size() - end.size()), end);
}
