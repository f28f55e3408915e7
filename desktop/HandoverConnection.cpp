#include "HandoverConnection.h"

#include "HandoverClient.h"
#include "HandoverMessage.h"

#include <QSocketNotifier>
#include <QTimer>

#include <sys/socket.h>

#include <cerrno>
#include <cstdint>

HandoverConnection::HandoverConnection(UnixSocket socket, std::chrono::milliseconds patience,
                                       QObject* parent)
    : QObject(parent), socket_(std::move(socket)),
      readable_(new QSocketNotifier(socket_.get(), QSocketNotifier::Read, this)) {
    connect(readable_, &QSocketNotifier::activated, this, &HandoverConnection::readWaiting);
    QTimer::singleShot(patience, this, &HandoverConnection::end);
}

void HandoverConnection::readWaiting() {
    char bytes[4096];
    bool closed = false;
    for (;;) {
        const ssize_t got = ::recv(socket_.get(), bytes, sizeof bytes, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break; // the rest is still on its way
        if (got <= 0) {
            closed = true; // the other end is done sending, or the connection failed
            break;
        }
        received_.append(bytes, static_cast<size_t>(got));
        if (received_.size() > HandoverMessage::mostBytes + sizeof(std::uint32_t))
            end();
        else
            emit grew();
        if (ended_)
            return;
    }
    const HandoverMessage::Decoded decoded = HandoverMessage::decode(received_);
    if (decoded.status == HandoverMessage::Status::Complete)
        answerAndHandOn(decoded.request);
    else if (decoded.status == HandoverMessage::Status::Malformed || closed)
        end();
}

void HandoverConnection::answerAndHandOn(const OpenRequest& request) {
    // The second start waits for this byte before it ends; the socket's buffer holds it at once.
    (void)::send(socket_.get(), &HandoverClient::taken, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    end();
    emit requestReceived(request);
}

void HandoverConnection::end() {
    if (ended_)
        return;
    ended_ = true;
    readable_->setEnabled(false);
    socket_ = UnixSocket();
    received_ = std::string(); // its memory too, not only its bytes
    deleteLater();
    emit ended();
}
