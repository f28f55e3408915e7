// What the program and the engine module hand each other. The module holds the real engine
// (libmpv, libavformat and everything they pull in); the program loads it on a thread of its own
// after start, so that the windows are on the screen before those libraries are.
#pragma once

#include "platform/WinTypes.h"

#include <functional>

// The services of the program that the engine uses. The module has no copy of the platform
// stand-in: its notices must reach the program's own windows. Nor of the X connection guard,
// whose Xlib entry points must stand in the program itself to come before Xlib's
// (engine/mpv/XConnectionGuard.h).
struct EngineHost {
    BOOL (*postMessage)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void (*guardXConnections)(void* applicationDisplay, std::function<void()> onEngineFailure);
};

// Exported by the module under the name ENGINE_MODULE_ATTACH; called once, before any engine
// function of the module.
using EngineModuleAttach = void (*)(const EngineHost* host);

#define ENGINE_MODULE_ATTACH "odtwarzacz_engine_attach"
#define ENGINE_MODULE_FILE "libodtwarzacz-silnik.so"
