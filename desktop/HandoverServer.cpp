#include "HandoverServer.h"

#include "HandoverConnection.h"
#include "PeerUser.h"

#include <QSocketNotifier>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>

HandoverServer::HandoverServer(std::chrono::milliseconds patience, QObject* parent)
    : QObject(parent), patience_(patience) {}

HandoverServer::~HandoverServer() {
    delete connecting_; // it watches the socket, which closes next
    if (listening_.valid())
        ::unlink(socketPath_.c_str());
}

bool HandoverServer::listen(const std::string& socketPath) {
    sockaddr_un address{};
    UnixSocket socket = UnixSocket::open(true);
    if (!UnixSocket::address(socketPath, address) || !socket.valid() || !clearWay(socketPath))
        return false;
    if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return false;
    // The folder is the user's alone already; nothing is run from a socket, so only read and
    // write stay.
    ::chmod(socketPath.c_str(), 0600);
    if (::listen(socket.get(), SOMAXCONN) != 0) {
        ::unlink(socketPath.c_str());
        return false;
    }
    listening_ = std::move(socket);
    socketPath_ = socketPath;
    connecting_ = new QSocketNotifier(listening_.get(), QSocketNotifier::Read, this);
    connect(connecting_, &QSocketNotifier::activated, this, &HandoverServer::acceptWaiting);
    return true;
}

void HandoverServer::pauseAccepting() {
    connecting_->setEnabled(false);
    QTimer::singleShot(retryAcceptingMs, connecting_,
                       [notifier = connecting_] { notifier->setEnabled(true); });
}

// Without this, a file of any kind at the socket's place would leave every later start waiting
// for a player that cannot be reached, and then opening a window of its own.
bool HandoverServer::clearWay(const std::string& socketPath) {
    struct stat found {};
    if (::lstat(socketPath.c_str(), &found) != 0)
        return errno == ENOENT;
    if (found.st_uid != ::getuid() || S_ISDIR(found.st_mode))
        return false;
    if (S_ISSOCK(found.st_mode) && answers(socketPath))
        return false;
    return ::unlink(socketPath.c_str()) == 0;
}

// Someone listens there: whatever it is, it is not ours to cut off.
bool HandoverServer::answers(const std::string& socketPath) {
    return UnixSocket::connectTo(socketPath, true).valid() || errno == EAGAIN;
}

void HandoverServer::acceptWaiting() {
    for (;;) {
        UnixSocket connection(
            ::accept4(listening_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!connection.valid()) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EMFILE || errno == ENFILE)
                pauseAccepting(); // rather than being woken for it again at once, and again
            return;
        }
        if (PeerUser::isThisUser(connection.get()))
            admit(std::move(connection));
    }
}

void HandoverServer::admit(UnixSocket connection) {
    while (open_.size() >= mostConnections)
        endOldest();
    auto* reader = new HandoverConnection(std::move(connection), patience_, this);
    open_.push_back(reader);
    connect(reader, &HandoverConnection::requestReceived, this, &HandoverServer::requestReceived);
    connect(reader, &HandoverConnection::grew, this, &HandoverServer::keepBytesWithinBound);
    connect(reader, &HandoverConnection::ended, this, [this, reader] { open_.remove(reader); });
}

void HandoverServer::keepBytesWithinBound() {
    size_t buffered = 0;
    for (const HandoverConnection* connection : open_)
        buffered += connection->buffered();
    while (buffered > mostBufferedBytes && !open_.empty()) {
        buffered -= open_.front()->buffered();
        endOldest();
    }
}

void HandoverServer::endOldest() {
    HandoverConnection* oldest = open_.front();
    open_.pop_front(); // before it says it ended, so that it is not looked for
    oldest->end();
}
