#pragma once

#include "WinTypes.h"

#include <QEvent>

// A numbered message travelling through Qt's event queue to the object behind a window handle.
class PostedMessage : public QEvent {
public:
    explicit PostedMessage(const MSG& msg);

    static QEvent::Type eventType();

    const MSG& msg() const { return msg_; }

private:
    MSG msg_;
};
