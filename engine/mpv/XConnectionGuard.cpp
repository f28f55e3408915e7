#include "XConnectionGuard.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace {

std::atomic<bool> guarding{false};
std::atomic<Display*> applicationConnection{nullptr};
XIOErrorHandler applicationHandler = nullptr;
std::function<void()> engineFailure;

int onIoError(Display* display) {
    if (display == applicationConnection.load())
        return applicationHandler(display); // Qt's: the program ends with its only window link
    engineFailure();
    return 0;
}

// Qt's own choice for protocol errors (a request about a window that is already gone, say):
// they are no reason to end the program.
int ignoreProtocolError(Display*, XErrorEvent*) {
    return 0;
}

// Called after onIoError. Returning leaves the connection marked broken and lets the thread
// carry on, where the default handler would end the process.
void onIoErrorExit(Display*, void*) {}

} // namespace

void XConnectionGuard::install(void* applicationDisplay, std::function<void()> onEngineFailure) {
    static std::once_flag once;
    std::call_once(once, [&] {
        engineFailure = std::move(onEngineFailure);
        applicationConnection = static_cast<Display*>(applicationDisplay);
        applicationHandler = XSetIOErrorHandler(onIoError);
        guarding = true;
    });
}

// Every X connection in the program is opened here first: libmpv and the libraries it loads
// find this definition before Xlib's, the way a preloaded library's would be found. Xlib keeps
// an exit handler per connection and offers no hook for connections opened inside a library, so
// this is the one place where mpv's connections can be given theirs before any error.
extern "C" Display* XOpenDisplay(const char* name) {
    using Open = Display* (*)(const char*);
    static const auto xlibOpen = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "XOpenDisplay"));
    Display* display = xlibOpen ? xlibOpen(name) : nullptr;
    if (display && guarding)
        XSetIOErrorExitHandler(display, onIoErrorExit, nullptr);
    return display;
}

// mpv hands protocol errors back to Xlib's default handler whenever it takes an output down, and
// that one ends the process, on any connection, the application's included.
extern "C" XErrorHandler XSetErrorHandler(XErrorHandler handler) {
    using Set = XErrorHandler (*)(XErrorHandler);
    static const auto xlibSet = reinterpret_cast<Set>(dlsym(RTLD_NEXT, "XSetErrorHandler"));
    if (!xlibSet)
        return nullptr;
    return xlibSet(handler || !guarding ? handler : ignoreProtocolError);
}
