/*
 * Ownership of a descriptor passes between objects by move only, and -1 marks an object that holds
 * none, which the destructor skips.
 */
#pragma once

#include <unistd.h>

// An open file descriptor, closed when it goes out of scope unless closed already.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept {
        // Moving onto itself must not close the descriptor it is about to keep.
        if (this != &other) {
            if (fd_ >= 0)
                ::close(fd_);
            fd_ = other.fd_;
            other.fd_ = -1;
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int close() {
        const int result = ::close(fd_);
        // Forgotten even when closing failed, so the destructor does not close the number again.
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};
