#include "AsciiCase.h"

#include <algorithm>

namespace {

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameLetter(char a, char b) {
    return lower(a) == lower(b);
}

} // namespace

bool AsciiCase::equal(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), sameLetter);
}

bool AsciiCase::startsWith(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && equal(text.substr(0, start.size()), start);
}
