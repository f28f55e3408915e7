#pragma once

#include <string>

struct sockaddr_un;

// A stream socket of the local (Unix) family, closed when it goes out of scope.
class UnixSocket {
public:
    UnixSocket() = default;
    explicit UnixSocket(int fd) : fd_(fd) {}
    ~UnixSocket();
    UnixSocket(UnixSocket&& other) noexcept;
    UnixSocket& operator=(UnixSocket&& other) noexcept;
    UnixSocket(const UnixSocket&) = delete;
    UnixSocket& operator=(const UnixSocket&) = delete;

    // A new socket, closed on exec, that never blocks when asked not to.
    static UnixSocket open(bool nonBlocking);
    // The address of a socket file; false when the path does not fit in one.
    static bool address(const std::string& path, sockaddr_un& address);

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};
