/*
 * Stores notices under a lock and wakes the waiting test after releasing it. The count waited for
 * includes notices that came before the call.
 */
#include "NoticeLog.h"

MpvPlayer::Notice NoticeLog::callback() {
    return [this](unsigned code, long medium) {
        {
            std::lock_guard lock(lock_);
            notices_.emplace_back(code, medium);
        }
        changed_.notify_all();
    };
}

bool NoticeLog::waitFor(size_t count, std::chrono::milliseconds limit) {
    std::unique_lock lock(lock_);
    return changed_.wait_for(lock, limit, [&] { return notices_.size() >= count; });
}

std::vector<NoticeLog::Notice> NoticeLog::notices() const {
    std::lock_guard lock(lock_);
    return notices_;
}
