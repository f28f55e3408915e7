/*
 * Sends a window the close request as an X11 client message over Qt's own display connection.
 */
#include "WindowManagerClose.h"

#include <QGuiApplication>
#include <QWidget>

#include <X11/Xlib.h>

void closeAsTheUserDoes(QWidget* window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11->display();
    const auto target = static_cast<Window>(window->winId());
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 means the data is read as longs, the l array filled below.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, target, False, NoEventMask, &event);
    // XSendEvent only queues the request; the flush sends it out.
    XFlush(display);
}
