#pragma once

#include "OpenRequest.h"

#include <QObject>

#include <chrono>
#include <optional>
#include <string>

class HandoverServer;

// One player per user. The first start holds a lock in the user's private folder for as long as
// it runs and listens on a socket beside it; a later start finds the lock taken, hands its files
// over on the socket and ends. The lock, not the socket, says whether a player runs: the kernel
// lets go of it when a player crashes, so the socket it left behind is known to be stale and is
// replaced, and two players started at once cannot both think they are the first.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // folder: the user's private folder (RuntimeFolder::locate); nothing: no channel at all.
    explicit SingleInstance(std::optional<std::string> folder);
    ~SingleInstance() override;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    enum class Role {
        First,  // this is the user's player: it is to listen()
        Second, // a player runs: hand the files over to it
        Alone,  // no private folder or lock: a player without a channel
    };
    // Quick: one file lock, no connection. Asked once, before the window is made.
    Role claim();

    // Second: gives the running player the files; true when it took them.
    bool handOver(const OpenRequest& request);

    // First: takes the messages of later starts; they arrive as requestReceived.
    bool listen();

    std::string socketPath() const;
    std::string lockPath() const;

    // How long a second start waits for a player that holds the lock but is still starting.
    static constexpr std::chrono::seconds waitForPlayer{10};

signals:
    void requestReceived(const OpenRequest& request);

private:
    std::optional<std::string> folder_;
    int lock_ = -1;
    HandoverServer* server_ = nullptr;
};
