/*
 * Pumps the Qt event queue from test code, either until a condition holds or until the queue has
 * gone quiet. Quiet is found by posting a marker behind whatever is queued and counting the
 * deliveries seen by the time it comes back.
 */
#include "EventLoop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

namespace {

using namespace std::chrono_literals;

const QEvent::Type roundEnd = static_cast<QEvent::Type>(QEvent::registerEventType());

// Posted at the back of the queue: once it arrives, everything posted before it has arrived.
class RoundMarker : public QObject {
public:
    bool reached = false;

protected:
    bool event(QEvent* event) override {
        if (event->type() != roundEnd)
            return QObject::event(event);
        reached = true;
        return true;
    }
};

// Counts the messages and queued calls the application delivers while it watches.
class DeliveryCounter : public QObject {
public:
    int delivered = 0;

protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        const int type = event->type();
        // Markers stay out of the count; otherwise each round would count its own and never
        // settle.
        if (type == QEvent::MetaCall || (type >= QEvent::User && type != roundEnd))
            ++delivered;
        return QObject::eventFilter(target, event);
    }
};

} // namespace

bool EventLoop::runUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        // The condition is tested before the clock, so one that already holds succeeds even with a
        // limit of zero.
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

bool EventLoop::deliverPosted() {
    DeliveryCounter counter;
    QCoreApplication::instance()->installEventFilter(&counter);
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    bool settled = false;
    while (!settled && std::chrono::steady_clock::now() < deadline) {
        RoundMarker marker;
        counter.delivered = 0;
        QCoreApplication::postEvent(&marker, new QEvent(roundEnd));
        while (!marker.reached && std::chrono::steady_clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // A delivered call may have posted more behind the marker, so a round that counted
        // anything is followed by another; it takes one with a count of zero to finish.
        settled = marker.reached && counter.delivered == 0;
    }
    QCoreApplication::instance()->removeEventFilter(&counter);
    return settled;
}
