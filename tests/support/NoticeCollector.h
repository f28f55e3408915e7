#pragma once

#include "platform/ApplicationEvents.h"
#include "platform/WinTypes.h"

#include <QObject>

#include <memory>
#include <vector>

// A window that keeps every end-of-media notice posted to it.
class NoticeCollector {
public:
    NoticeCollector();

    HWND handle() const { return handle_; }
    // The wParam of each MM_MCINOTIFY received, in order.
    const std::vector<WPARAM>& notices() const { return notices_; }
    void clear() { notices_.clear(); }
    // Waits up to the limit for the next notice; true when one came.
    bool waitForNotice(int milliseconds);

private:
    std::unique_ptr<QObject> window_;
    std::unique_ptr<TApplicationEvents> hook_;
    HWND handle_;
    std::vector<WPARAM> notices_;
};
