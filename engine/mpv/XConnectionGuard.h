#pragma once

#include <functional>

// Keeps a broken X connection of the media engine from ending the program.
//
// Xlib takes an I/O error on a connection (the server hung up, or a library left the connection
// unreadable) as the end of the process. On the thread that met it, it calls the process-wide
// I/O error handler (Qt's prints a line and exits) and then that connection's exit handler
// (exit(1)). mpv's video outputs keep X connections of their own, on threads of their own, and a
// video output that failed to start could leave its successor's connection broken (Mesa's EGL
// keeps state by connection address, and the next connection of mpv may get the same address).
// exit() on mpv's thread then ran the program's exit handlers there, and the one that shut mpv
// down waited for that very thread: the player froze for good.
//
// Once installed, every connection opened from then on (mpv's; the application's own is older)
// survives its I/O error: Xlib marks it broken, every later call on it returns at once, mpv's
// output on it shows nothing more, and the engine hears of it and starts a fresh output. The
// application's own connection keeps Qt's handling: without it there is no window left to run.
// Protocol errors (a request about a window already gone) are ignored, as Qt asks, also after
// mpv gave them back to Xlib's default handler, which would end the process.
class XConnectionGuard {
public:
    // GUI thread, once the application's X connection is open; later calls change nothing.
    // onEngineFailure runs on the thread that met the error, inside Xlib: it must only hand the
    // news on (post an event), never call Xlib or mpv.
    static void install(void* applicationDisplay, std::function<void()> onEngineFailure);
};
