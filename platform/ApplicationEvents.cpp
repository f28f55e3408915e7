#include "ApplicationEvents.h"

#include "Guarded.h"
#include "PostedMessage.h"

#include <QCoreApplication>

// Qt offers an event to the application's filters, the last installed first, before its
// receiver sees it: exactly the order and the veto the hooks need.
TApplicationEvents::TApplicationEvents(QObject* owner) : QObject(owner) {
    QCoreApplication::instance()->installEventFilter(this);
}

TApplicationEvents::~TApplicationEvents() {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool TApplicationEvents::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != PostedMessage::eventType() || !OnMessage)
        return QObject::eventFilter(watched, event);
    MSG msg = static_cast<PostedMessage*>(event)->msg();
    bool handled = false;
    guarded([&] { OnMessage(msg, handled); });
    return handled;
}
