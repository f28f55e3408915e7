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
    // The lParam of each, the number of the medium it speaks of.
    const std::vector<LPARAM>& mediums() const { return mediums_; }
    void clear() {
        notices_.clear();
        mediums_.clear();
    }
    // Waits up to the limit for the next notice; true when one came.
    bool waitForNotice(int milliseconds);

private:
    std::unique_ptr<QObject> window_;
    std::unique_ptr<TApplicationEvents> hook_;
    HWND handle_;
    std::vector<WPARAM> notices_;
    std::vector<LPARAM> mediums_;
};
