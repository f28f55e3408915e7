#pragma once

#include "OpenRequest.h"

#include <QLocalServer>
#include <QObject>

#include <chrono>
#include <string>

class QLocalSocket;

// The running player's side of the channel: a local socket that only this user can reach, which
// takes one message per connection from a second start, answers that it took it, and drops
// anything else without harm.
class HandoverServer : public QObject {
    Q_OBJECT

public:
    explicit HandoverServer(QObject* parent = nullptr);

    // Listens at the path with mode 0600, in place of whatever was left there: the caller holds
    // the lock that says no other player of this user runs.
    bool listen(const std::string& socketPath);

    // How long a connection may take to send its message.
    static constexpr std::chrono::seconds patience{10};

signals:
    void requestReceived(const OpenRequest& request);

private:
    void accept();
    void take(QLocalSocket* socket, std::string& received);

    QLocalServer server_;
};
