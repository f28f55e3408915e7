#pragma once

#include <QAbstractNativeEventFilter>

#include <functional>

class QWidget;

// Tells when another X client destroys the native window of one of our top-level windows
// (xdotool windowclose, a misbehaving window manager). Qt does not notice: it goes on painting
// into, showing and hiding a window id that no longer exists, and the window never comes back.
// A window that Qt itself destroys or makes anew is no loss. Does nothing but on X11; on Wayland
// only the program can destroy its surfaces.
class OutsideDestroyWatch : public QAbstractNativeEventFilter {
public:
    // GUI thread. destroyed runs once, inside Qt's handling of the X event: it must only hand
    // the news on (post an event), never touch the window.
    OutsideDestroyWatch(QWidget& window, std::function<void()> destroyed);
    ~OutsideDestroyWatch() override;
    OutsideDestroyWatch(const OutsideDestroyWatch&) = delete;
    OutsideDestroyWatch& operator=(const OutsideDestroyWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QWidget& window_;
    std::function<void()> destroyed_;
    bool told_ = false;
};
