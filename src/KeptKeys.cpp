#include "KeptKeys.h"

#include <QKeyEvent>
#include <QWidget>

KeptKeys::KeptKeys(QWidget& control, QList<int> keys) : QObject(&control), keys_(std::move(keys)) {
    control.installEventFilter(this);
}

bool KeptKeys::eventFilter(QObject* watched, QEvent* event) {
    // Accepting the override keeps the key from the shortcuts: it comes as a key press instead.
    if (event->type() == QEvent::ShortcutOverride &&
        keys_.contains(static_cast<QKeyEvent*>(event)->key()))
        event->accept();
    return QObject::eventFilter(watched, event);
}
