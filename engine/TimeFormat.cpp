/*
 * Splits a count of seconds into hours, minutes and seconds.
 */
#include "TimeFormat.h"

#include "MediaEngine.h"

#include <cstdio>

std::string formatSeconds(long long seconds) {
    const bool negative = seconds < 0;
    // Negating as unsigned gives the size even of the lowest long long, which has no positive
    // counterpart; -5 becomes 5.
    const unsigned long long total =
        negative ? 0ULL - static_cast<unsigned long long>(seconds) : seconds;
    char text[48];
    std::snprintf(text, sizeof text, "%s%llu:%02llu:%02llu", negative ? "-" : "", total / 3600,
                  total / 60 % 60, total % 60);
    return text;
}

// Both engines format lengths the same way.
extern "C" const char* zmiana_formatu_czasu(int sekundy) {
    thread_local std::string text;
    text = formatSeconds(sekundy);
    return text.c_str();
}
