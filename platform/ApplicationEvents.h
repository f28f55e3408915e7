#pragma once

#include "WinTypes.h"

#include <QObject>

#include <functional>

// An application-wide message hook. Every posted message is offered to the hooks before it
// reaches its window, the newest hook first; a hook that sets Handled stops it there.
class TApplicationEvents : public QObject {
public:
    using MessageHandler = std::function<void(MSG& msg, bool& handled)>;

    explicit TApplicationEvents(QObject* owner);
    ~TApplicationEvents() override;

    MessageHandler OnMessage;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
