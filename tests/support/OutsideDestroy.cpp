/*
 * Destroys the widget's native window over a second X connection; without one, does nothing.
 */
#include "OutsideDestroy.h"

#include <QWidget>

#include <X11/Xlib.h>

void destroyFromAnotherClient(QWidget* window) {
    Display* other = XOpenDisplay(nullptr);
    if (!other)
        return;
    XDestroyWindow(other, static_cast<Window>(window->winId()));
    XSync(other, False);
    XCloseDisplay(other);
}
