#pragma once

#include <sys/types.h>

// A private session bus for the benchmark's life, as a desktop has one; without it, each Qt
// program would spend its start launching one of its own. Kept when DBUS_SESSION_BUS_ADDRESS is
// already set.
class SessionBus {
public:
    SessionBus();
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

private:
    pid_t daemon_ = -1;
};
