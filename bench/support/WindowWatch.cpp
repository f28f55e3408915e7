#include "WindowWatch.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {

pid_t start(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

// User and system time of a running process, from /proc.
double cpuMs(pid_t process) {
    std::ifstream in("/proc/" + std::to_string(process) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Fields after the command name, which is in parentheses and may hold spaces.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14 || i == 15)
            ticks += std::stod(field);
    }
    return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A window can be gone by the time the request to watch it arrives (a program that was just
// ended, one that made a window for a moment): nothing to watch then. Any other error is told,
// where Xlib's own handler would end the benchmark.
int ignoreVanishedWindows(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable)
        return 0;
    char text[256] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "X error: %s\n", text);
    return 0;
}

} // namespace

WindowWatch::WindowWatch(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
    if (!display_)
        throw std::runtime_error("cannot open display " + display);
    root_ = DefaultRootWindow(display_);
    protocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
    ping_ = XInternAtom(display_, "_NET_WM_PING", False);
    // New top-level windows are mapped on the root window, and Qt answers a ping to the root
    // window's structure listeners.
    XSelectInput(display_, root_, SubstructureNotifyMask | StructureNotifyMask);
    XSetErrorHandler(ignoreVanishedWindows);
    int damageErrors = 0;
    if (!XDamageQueryExtension(display_, &damageEvents_, &damageErrors))
        throw std::runtime_error("the display has no DAMAGE extension");
    XSync(display_, True);
}

WindowWatch::~WindowWatch() {
    XCloseDisplay(display_);
}

WindowWatch::Start WindowWatch::timeToWindow(const std::vector<std::string>& command,
                                             std::chrono::seconds limit) {
    XSync(display_, True); // what earlier runs left behind
    drawn_.clear();
    const auto started = std::chrono::steady_clock::now();
    const pid_t child = start(command);
    Start measured{};
    try {
        measured.mappedMs = waitUntilShown(started, limit);
        measured.wallMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                .count();
    } catch (...) {
        end(child);
        throw;
    }
    measured.cpuMs = cpuMs(child);
    end(child); // its windows go, and their damage records with them
    return measured;
}

int WindowWatch::startShown(const std::vector<std::string>& command, std::chrono::seconds limit) {
    XSync(display_, True);
    drawn_.clear();
    const pid_t child = start(command);
    try {
        waitUntilShown(std::chrono::steady_clock::now(), limit);
    } catch (...) {
        end(child);
        throw;
    }
    return child;
}

void WindowWatch::end(int process) {
    kill(process, SIGKILL);
    waitpid(process, nullptr, 0);
}

double WindowWatch::waitUntilShown(std::chrono::steady_clock::time_point started,
                                   std::chrono::seconds limit) {
    const auto deadline = started + limit;
    const unsigned long window = waitForMap(deadline);
    const double mappedMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    waitForFirstFrame(window, deadline);
    waitForPong(window, deadline);
    return mappedMs;
}

unsigned long WindowWatch::waitForMap(std::chrono::steady_clock::time_point deadline) {
    XEvent event;
    while (nextEvent(&event, deadline)) {
        if (event.type == MapNotify && event.xmap.event == root_ && !event.xmap.override_redirect)
            return event.xmap.window;
    }
    throw std::runtime_error("no window was mapped in time");
}

void WindowWatch::waitForFirstFrame(unsigned long window,
                                    std::chrono::steady_clock::time_point deadline) {
    XEvent event;
    while (drawn_.count(window) == 0) {
        if (!nextEvent(&event, deadline))
            throw std::runtime_error("the window was not drawn in time");
    }
}

void WindowWatch::watchDrawing(unsigned long window) {
    XDamageCreate(display_, window, XDamageReportNonEmpty); // goes with the window
    XFlush(display_);
}

// What every event tells whichever wait is going on: a window made, or drawn into.
void WindowWatch::noteEvent(const void* received) {
    const auto* event = static_cast<const XEvent*>(received);
    if (event->type == CreateNotify && event->xcreatewindow.parent == root_) {
        watchDrawing(event->xcreatewindow.window);
    } else if (event->type == damageEvents_ + XDamageNotify) {
        const auto* damage = reinterpret_cast<const XDamageNotifyEvent*>(event);
        drawn_.insert(damage->drawable); // reported once: the record is never emptied
    }
}

void WindowWatch::waitForPong(unsigned long window,
                              std::chrono::steady_clock::time_point deadline) {
    XEvent ping{};
    ping.xclient.type = ClientMessage;
    ping.xclient.window = window;
    ping.xclient.message_type = protocols_;
    ping.xclient.format = 32;
    ping.xclient.data.l[0] = static_cast<long>(ping_);
    ping.xclient.data.l[1] = CurrentTime;
    ping.xclient.data.l[2] = static_cast<long>(window);
    XSendEvent(display_, window, False, NoEventMask, &ping);
    XFlush(display_);
    XEvent event;
    while (nextEvent(&event, deadline)) {
        // The answer is the ping sent back to the root window.
        if (event.type == ClientMessage && event.xclient.message_type == protocols_ &&
            static_cast<unsigned long>(event.xclient.data.l[0]) == ping_ &&
            static_cast<unsigned long>(event.xclient.data.l[2]) == window)
            return;
    }
    throw std::runtime_error("the window did not answer in time");
}

bool WindowWatch::nextEvent(void* event, std::chrono::steady_clock::time_point deadline) {
    while (!XPending(display_)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd connection{ConnectionNumber(display_), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left.count()));
    }
    XNextEvent(display_, static_cast<XEvent*>(event));
    noteEvent(event);
    return true;
}
