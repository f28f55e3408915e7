#pragma once

#include "files/Descriptor.h"

#include <string>

struct sockaddr_un;

// A stream socket of the local (Unix) family, closed when it goes out of scope.
class UnixSocket {
public:
    UnixSocket() = default;
    explicit UnixSocket(int fd) : fd_(fd) {}

    // A new socket, closed on exec, that never blocks when asked not to.
    static UnixSocket open(bool nonBlocking);
    // The address of a socket file; false when the path does not fit in one.
    static bool address(const std::string& path, sockaddr_un& address);
    // Connected to whoever listens at the path, or not valid (errno says why). Non-blocking, it
    // fails with EAGAIN when the listener has more connections waiting than it queues.
    static UnixSocket connectTo(const std::string& path, bool nonBlocking);

    int get() const { return fd_.get(); }
    bool valid() const { return fd_.valid(); }

private:
    Descriptor fd_;
};
