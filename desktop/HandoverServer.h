#pragma once

#include "OpenRequest.h"
#include "UnixSocket.h"

#include <QObject>

#include <chrono>
#include <string>

class QSocketNotifier;

// The running player's side of the channel: a local socket that only this user can reach, which
// takes one message per connection from a second start, answers that it took it, and drops
// anything else without harm.
class HandoverServer : public QObject {
    Q_OBJECT

public:
    explicit HandoverServer(QObject* parent = nullptr);
    ~HandoverServer() override; // the socket file goes with it

    // Listens at the path with mode 0600, in place of a socket left there: the caller holds the
    // lock that says no other player of this user runs. Anything there that is not a socket is
    // left alone, and nothing is listened to.
    bool listen(const std::string& socketPath);

    // How long a connection may take to send its message.
    static constexpr std::chrono::seconds patience{10};
    // Out of file descriptors, a while before trying to accept again.
    static constexpr int retryAcceptingMs = 100;

signals:
    void requestReceived(const OpenRequest& request);

private:
    void acceptWaiting();
    void pauseAccepting();
    static bool clearStaleSocket(const std::string& socketPath);

    UnixSocket listening_;
    QSocketNotifier* connecting_ = nullptr;
    std::string socketPath_;
};
