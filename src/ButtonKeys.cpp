/*
 * Gives each button two event filters: KeptKeys claims Space and Enter from the shortcuts, so that
 * they arrive as key presses, and this one turns an Enter press into a click. Space is left to the
 * button.
 */
#include "ButtonKeys.h"

#include "KeptKeys.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QWidget>

ButtonKeys::ButtonKeys(QWidget& window) : QObject(&window) {
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        new KeptKeys(*button, {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter});
        button->installEventFilter(this);
    }
}

bool ButtonKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // A held Enter clicks once: its repeats are passed on.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->isAutoRepeat())
        return QObject::eventFilter(watched, event);
    static_cast<QAbstractButton*>(watched)->click();
    return true;
}
