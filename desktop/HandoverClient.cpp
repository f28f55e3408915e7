/*
 * Delivers one message to a running player over a local socket and reports how far it got. The
 * connection is retried until a deadline, the other end's user is checked before a byte is sent,
 * and then the whole message goes out and one answering byte is awaited. These calls block, so the
 * time limits are set before the first of them.
 */
#include "HandoverClient.h"

#include "PeerUser.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace {

void setTimeout(int socket, int option, std::chrono::milliseconds time) {
    timeval value{};
    // 1500 ms is split into 1 second and 500000 microseconds.
    value.tv_sec = static_cast<time_t>(time.count() / 1000);
    value.tv_usec = static_cast<suseconds_t>((time.count() % 1000) * 1000);
    ::setsockopt(socket, SOL_SOCKET, option, &value, sizeof value);
}

} // namespace

HandoverClient::Result HandoverClient::send(const std::string& socketPath,
                                            const std::string& message,
                                            std::chrono::milliseconds connectFor,
                                            std::chrono::milliseconds answerWithin) {
    const auto deadline = std::chrono::steady_clock::now() + connectFor;
    // The first try comes before the deadline is looked at, so a connectFor of zero still gets
    // one.
    UnixSocket socket = UnixSocket::connectTo(socketPath, false);
    while (!socket.valid() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        socket = UnixSocket::connectTo(socketPath, false);
    }
    if (!socket.valid())
        return Result::NoPlayer;
    // The folder is ours alone, but a socket anyone else could have put there is not trusted.
    if (!PeerUser::isThisUser(socket.get()))
        return Result::NoPlayer;
    setTimeout(socket.get(), SO_SNDTIMEO, answerWithin);
    setTimeout(socket.get(), SO_RCVTIMEO, answerWithin);
    if (!sendAll(socket.get(), message) || !answered(socket.get()))
        return Result::NoAnswer;
    return Result::Delivered;
}

bool HandoverClient::sendAll(int socket, const std::string& message) {
    size_t sent = 0;
    while (sent < message.size()) {
        // MSG_NOSIGNAL turns a connection closed by the other end into an error here, where
        // SIGPIPE would end the process. A call may take only part of the message, so the next one
        // starts after what was sent.
        const ssize_t now =
            ::send(socket, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (now < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        sent += static_cast<size_t>(now);
    }
    return true;
}

bool HandoverClient::answered(int socket) {
    char answer = 0;
    for (;;) {
        const ssize_t got = ::recv(socket, &answer, 1, 0);
        if (got < 0 && errno == EINTR)
            continue;
        // A connection closed without an answer gives 0 and a timeout gives -1; both count as not
        // taken.
        return got == 1 && answer == taken;
    }
}
