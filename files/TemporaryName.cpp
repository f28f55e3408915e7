/*
 * Builds the names of temporary files and recognises them again. make and isOursFor are two halves
 * of one format built from the same constants, so a change to one needs the same change in the
 * other, or leftovers are no longer found. randomUnique supplies the part that tells apart several
 * files for one target.
 */
#include "TemporaryName.h"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <chrono>

namespace {

constexpr std::string_view longMark = ".odtwarzacz-";
constexpr std::string_view shortStart = ".odtw-";
constexpr std::string_view shortEnd = ".tmp";
constexpr std::string_view alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool isUnique(std::string_view text) {
    return text.size() == TemporaryName::uniqueLength &&
           std::all_of(text.begin(), text.end(),
                       [](char c) { return alphabet.find(c) != std::string_view::npos; });
}

} // namespace

std::string TemporaryName::make(const std::string& target, std::string_view unique,
                                std::size_t longestName) {
    // For the target "a.m3u" and "Ab3dE9" this gives ".a.m3u.odtwarzacz-Ab3dE9", 24 bytes. The
    // additions take 19 bytes, so with a limit of 255 a target of up to 236 bytes keeps the long
    // form.
    std::string name = "." + target;
    name += longMark;
    name += unique;
    if (name.size() <= longestName)
        return name;
    name = shortStart;
    name += unique;
    name += shortEnd;
    return name;
}

bool TemporaryName::isOursFor(std::string_view name, const std::string& target) {
    const size_t shortLength = shortStart.size() + uniqueLength + shortEnd.size();
    // The short form does not contain the target, so a name of this shape matches for any target.
    if (name.size() == shortLength && name.starts_with(shortStart) && name.ends_with(shortEnd))
        return isUnique(name.substr(shortStart.size(), uniqueLength));
    const size_t longLength = 1 + target.size() + longMark.size() + uniqueLength;
    // The exact length is compared first: it keeps the substr positions below within the name.
    return name.size() == longLength && name.front() == '.' &&
           name.substr(1, target.size()) == target &&
           name.substr(1 + target.size(), longMark.size()) == longMark &&
           isUnique(name.substr(name.size() - uniqueLength));
}

std::string TemporaryName::randomUnique() {
    std::array<unsigned char, uniqueLength> noise{};
    if (::getrandom(noise.data(), noise.size(), 0) != static_cast<ssize_t>(noise.size())) {
        // Never seen on Linux for so few bytes; the clock still makes a clash unlikely, and
        // the file is created exclusively anyway.
        auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
        for (unsigned char& byte : noise) {
            byte = static_cast<unsigned char>(ticks);
            ticks /= 61;
        }
    }
    std::string unique;
    // The remainder picks one of 62 characters: byte 200 gives 200 - 3 * 62 = 14, the letter O.
    for (const unsigned char byte : noise)
        unique += alphabet[byte % alphabet.size()];
    return unique;
}
