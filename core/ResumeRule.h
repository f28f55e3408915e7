#pragma once

#include <cstdint>

// Which files are started again where the user left them: the long ones (an audiobook, a film,
// a long mix), left between their first and last minute.
namespace ResumeRule {

inline constexpr std::int64_t longerThanSeconds = 10 * 60;
inline constexpr std::int64_t marginMs = 60 * 1000;

inline bool worthResuming(std::int64_t positionMs, std::int64_t lengthSeconds) {
    return lengthSeconds > longerThanSeconds && positionMs >= marginMs &&
           positionMs <= lengthSeconds * 1000 - marginMs;
}

} // namespace ResumeRule
