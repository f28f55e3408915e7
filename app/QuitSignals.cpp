#include "QuitSignals.h"

#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

// [0] is read by the loop, [1] written by the handler; -1 until caught.
int signalSockets[2] = {-1, -1};

void onSignal(int) {
    const int saved = errno;
    const char byte = 1;
    // A full socket already holds a byte that will quit: nothing is lost when this fails.
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[1], &byte, 1);
    errno = saved;
}

} // namespace

void QuitSignals::catchThem() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signalSockets) != 0)
        return; // the signals keep their usual effect
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

QuitSignals::QuitSignals(std::function<void()> quit) : quit_(std::move(quit)) {
    if (signalSockets[0] < 0)
        return;
    notifier_ = new QSocketNotifier(signalSockets[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitSignals::arrived);
}

QuitSignals::~QuitSignals() = default;

void QuitSignals::arrived() {
    char bytes[64];
    while (::read(signalSockets[0], bytes, sizeof bytes) > 0) {
    }
    quit_();
}
