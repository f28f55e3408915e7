/*
 * Gives a bare QObject a window handle, hooks the application's messages and keeps both parameters
 * of each MM_MCINOTIFY meant for that handle. The two lists grow together, so equal indexes belong
 * to one message.
 */
#include "NoticeCollector.h"

#include "EventLoop.h"
#include "platform/WindowHandles.h"

NoticeCollector::NoticeCollector()
    : window_(std::make_unique<QObject>()), hook_(std::make_unique<TApplicationEvents>(nullptr)),
      handle_(WindowHandles::handleOf(window_.get())) {
    hook_->OnMessage = [this](MSG& msg, bool& handled) {
        if (msg.message == MM_MCINOTIFY && msg.hwnd == handle_) {
            notices_.push_back(msg.wParam);
            mediums_.push_back(msg.lParam);
            handled = true;
        }
    };
}

bool NoticeCollector::waitForNotice(int milliseconds) {
    // Notices kept before the call do not count.
    const size_t before = notices_.size();
    return EventLoop::runUntil([&] { return notices_.size() > before; },
                               std::chrono::milliseconds(milliseconds));
}
