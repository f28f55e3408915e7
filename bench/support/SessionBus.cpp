/*
 * Starts a dbus-daemon as a child process when the environment names no bus, learns its address
 * through a pipe and publishes it in the environment. Programs must therefore be started after
 * this object is made and while it lives.
 */
#include "SessionBus.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

SessionBus::SessionBus() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        throw std::runtime_error("no pipe for dbus-daemon");
    daemon_ = fork();
    if (daemon_ == 0) {
        close(pipeEnds[0]);
        const std::string fd = "--print-address=" + std::to_string(pipeEnds[1]);
        // Its complaints about displays already taken are no concern of the benchmark's.
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDERR_FILENO);
        execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", fd.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    // The daemon must hold the only write end: if it fails to start, the read below then meets the
    // end of the pipe instead of waiting forever.
    close(pipeEnds[1]);
    std::string address;
    char c;
    while (read(pipeEnds[0], &c, 1) == 1 && c != '\n')
        address += c;
    close(pipeEnds[0]);
    if (address.empty()) {
        // Without one the programs start as on a desktop without a bus; the figures say so.
        std::fprintf(stderr, "no session bus: dbus-daemon did not start (is dbus installed?)\n");
        waitpid(daemon_, nullptr, 0);
        daemon_ = -1;
        return;
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
}

SessionBus::~SessionBus() {
    // Nothing was started here, so a bus that was already there is left running and its address
    // stays set.
    if (daemon_ <= 0)
        return;
    kill(daemon_, SIGTERM);
    waitpid(daemon_, nullptr, 0);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}
