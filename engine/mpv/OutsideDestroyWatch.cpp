/*
 * Watches the application's native X events for the destruction of one widget's current window and
 * reports the first such event through a callback.
 */
#include "OutsideDestroyWatch.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xproto.h>

OutsideDestroyWatch::OutsideDestroyWatch(QWidget& window, std::function<void()> destroyed)
    : window_(window), destroyed_(std::move(destroyed)) {
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        QCoreApplication::instance()->installNativeEventFilter(this);
}

OutsideDestroyWatch::~OutsideDestroyWatch() {
    // With the application object already gone there is nothing left to remove the filter from.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

bool OutsideDestroyWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (told_ || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client with SendEvent; masked off, 0x91 still reads
    // as 0x11, DestroyNotify.
    if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY)
        return false;
    // The window Qt holds now: one it destroyed itself has another id by now, or none.
    const auto destroyed = static_cast<const xcb_destroy_notify_event_t*>(message)->window;
    if (destroyed == 0 || destroyed != static_cast<xcb_window_t>(window_.internalWinId()))
        return false;
    // Set before the callback, so an event filtered while it runs cannot report again.
    told_ = true;
    destroyed_();
    return false; // Qt may see it too
}
