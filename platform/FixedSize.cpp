#include "FixedSize.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {
const char* const kept = "odtwarzaczKeepsItsSize";
}

void FixedSize::keep(QWidget& window) {
    QWindow* native = window.windowHandle();
    if (!native || native->property(kept).toBool())
        return;
    native->setProperty(kept, true);
    new FixedSize(window, *native);
}

FixedSize::FixedSize(QWidget& window, QWindow& native)
    : QObject(&window), window_(window), native_(native) {
    // The title bar's request changes the state at once, before the compositor answers: the
    // window must be free to take the answer's size by then.
    connect(&native_, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
        if (state == Qt::WindowMaximized)
            letGrow();
    });
    native_.installEventFilter(this);
}

void FixedSize::letGrow() {
    if (!growing_) {
        smallest_ = window_.minimumSize();
        largest_ = window_.maximumSize();
    }
    growing_ = true;
    window_.setMinimumSize(0, 0);
    window_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

bool FixedSize::eventFilter(QObject* watched, QEvent* event) {
    // What the compositor says the state is.
    if (watched == &native_ && event->type() == QEvent::WindowStateChange) {
        if (native_.windowStates() & Qt::WindowMaximized) {
            letGrow();
            QTimer::singleShot(0, this, [this] {
                native_.setWindowStates(native_.windowStates() & ~Qt::WindowMaximized);
            });
        } else if (growing_ && !(native_.windowStates() & Qt::WindowFullScreen)) {
            growing_ = false;
            window_.setMinimumSize(smallest_);
            window_.setMaximumSize(largest_);
        }
    }
    return QObject::eventFilter(watched, event);
}
