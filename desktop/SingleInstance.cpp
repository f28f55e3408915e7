/*
 * Decides by a file lock whether this process is the player, then either listens for requests or
 * sends its own to the one that holds the lock. claim() has to come first, as listen() refuses
 * without the lock it stores. Both sides build the socket and lock paths from the same folder,
 * which is how they meet.
 */
#include "SingleInstance.h"

#include "HandoverClient.h"
#include "HandoverMessage.h"
#include "HandoverServer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

SingleInstance::SingleInstance(std::optional<std::string> folder) : folder_(std::move(folder)) {}

SingleInstance::~SingleInstance() {
    delete server_; // the socket goes before the lock that guards it
    if (lock_ >= 0)
        ::close(lock_);
}

std::string SingleInstance::socketPath() const {
    return folder_.value_or(std::string()) + "/odtwarzacz.socket";
}

std::string SingleInstance::lockPath() const {
    return folder_.value_or(std::string()) + "/odtwarzacz.lock";
}

SingleInstance::Role SingleInstance::claim() {
    if (!folder_)
        return Role::Alone;
    // Closed on exec, so that a program started from the player does not inherit the lock and hold
    // it after the player ends.
    const int fd = ::open(lockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return Role::Alone;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Read before close(), which may overwrite errno. Only EWOULDBLOCK shows that someone else
        // holds the lock.
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? Role::Second : Role::Alone;
    }
    lock_ = fd;
    return Role::First;
}

bool SingleInstance::handOver(const OpenRequest& request) {
    return HandoverClient::send(socketPath(), HandoverMessage::encode(request), waitForPlayer,
                                waitForPlayer) == HandoverClient::Result::Delivered;
}

bool SingleInstance::listen() {
    if (lock_ < 0)
        return false;
    server_ = new HandoverServer();
    connect(server_, &HandoverServer::requestReceived, this, &SingleInstance::requestReceived);
    return server_->listen(socketPath());
}
