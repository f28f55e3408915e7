/*
 * Makes local stream sockets and connects them to a path. A failed connectTo() gives back a socket
 * that is not valid, and the one it had opened is closed on return.
 */
#include "UnixSocket.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>

UnixSocket UnixSocket::open(bool nonBlocking) {
    return UnixSocket(
        ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0));
}

bool UnixSocket::address(const std::string& path, sockaddr_un& address) {
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    // The path needs room for its ending NUL: in a sun_path of 108 bytes, 107 fit and 108 do not.
    // A NUL inside would end the path early and name another file.
    if (path.empty() || path.size() >= sizeof address.sun_path ||
        path.find('\0') != std::string::npos)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

UnixSocket UnixSocket::connectTo(const std::string& path, bool nonBlocking) {
    sockaddr_un place{};
    UnixSocket socket = open(nonBlocking);
    if (!address(path, place)) {
        // address() sets no errno of its own, so the caller gets this one, for an empty path too.
        errno = ENAMETOOLONG;
        return UnixSocket();
    }
    if (!socket.valid() ||
        ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&place), sizeof place) != 0)
        return UnixSocket();
    return socket;
}
