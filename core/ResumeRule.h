#pragma once

#include <cstdint>
#include <functional>
#include <string>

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

// Where the user left long files, kept elsewhere: where a file was left (0: nowhere), and a place
// to keep it. Without it, or with resuming off, files start at 0.
struct ResumeMemory {
    std::function<std::int64_t(const std::string& path)> leftAt;
    std::function<void(const std::string& path, std::int64_t positionMs)> keep;
};
