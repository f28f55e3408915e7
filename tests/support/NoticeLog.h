#pragma once

#include "engine/mpv/MpvPlayer.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

// Keeps the notices a player gives, from whatever thread, and lets a test wait for them.
// It must outlive the player it listens to.
class NoticeLog {
public:
    using Notice = std::pair<unsigned, long>; // code, medium

    MpvPlayer::Notice callback();
    // Waits up to the limit until there are at least that many notices; true when there are.
    bool waitFor(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(20));
    std::vector<Notice> notices() const;

private:
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::vector<Notice> notices_;
};
