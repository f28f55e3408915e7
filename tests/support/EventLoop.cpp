#include "EventLoop.h"

#include <QCoreApplication>
#include <QThread>

bool EventLoop::runUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

void EventLoop::runFor(std::chrono::milliseconds time) {
    runUntil([] { return false; }, time);
}
