#pragma once

#include "OpenRequest.h"
#include "UnixSocket.h"

#include <QObject>

#include <chrono>
#include <list>
#include <string>

class HandoverConnection;
class QSocketNotifier;

// The running player's side of the channel: a local socket that only this user can reach, which
// takes one message per connection from a second start, answers that it took it, and drops
// anything else without harm. However many connect and however much they send, it keeps at most
// a few connections and a bounded number of their bytes: past either bound the connection that
// has been open longest goes first, as a second start sends its message the moment it connects.
class HandoverServer : public QObject {
    Q_OBJECT

public:
    // patience: how long a connection may take to send its message.
    explicit HandoverServer(std::chrono::milliseconds patience = defaultPatience,
                            QObject* parent = nullptr);
    ~HandoverServer() override; // the socket file goes with it

    // Listens at the path with mode 0600: the caller holds the lock that says no other player of
    // this user runs, so what this user left there (a crashed player's socket, a file) is in the
    // way and replaced. Left alone, with nothing listened to: a folder, something another user
    // owns, and a socket someone still listens on.
    bool listen(const std::string& socketPath);

    static constexpr std::chrono::seconds defaultPatience{10};
    // Out of file descriptors, a while before trying to accept again.
    static constexpr int retryAcceptingMs = 100;
    // Far more than starts at once by hand or from a file manager.
    static constexpr size_t mostConnections = 16;
    // Room for two messages of the longest kind at once, across all connections.
    static constexpr size_t mostBufferedBytes = 16u << 20;

signals:
    void requestReceived(const OpenRequest& request);

private:
    void acceptWaiting();
    void pauseAccepting();
    void admit(UnixSocket connection);
    void keepBytesWithinBound();
    void endOldest();
    static bool clearWay(const std::string& socketPath);
    static bool answers(const std::string& socketPath);

    UnixSocket listening_;
    QSocketNotifier* connecting_ = nullptr;
    std::chrono::milliseconds patience_;
    std::string socketPath_;
    std::list<HandoverConnection*> open_; // oldest first; each leaves the list as it ends
};
