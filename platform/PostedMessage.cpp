/*
 * Carries a copy of a message through Qt's event queue, under one event type registered on first
 * use.
 */
#include "PostedMessage.h"

PostedMessage::PostedMessage(const MSG& msg) : QEvent(eventType()), msg_(msg) {}

QEvent::Type PostedMessage::eventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}
