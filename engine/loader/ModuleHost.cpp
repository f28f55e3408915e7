// Part of the engine module: the program's services, reached through the table the program
// hands over when it loads the module.
#include "EngineModule.h"
#include "engine/mpv/XConnectionGuard.h"

#include <atomic>

namespace {
std::atomic<const EngineHost*> host{nullptr};
} // namespace

extern "C" {

void odtwarzacz_engine_attach(const EngineHost* given) {
    host = given;
}

BOOL PostMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    const EngineHost* program = host.load();
    return program ? program->postMessage(hWnd, msg, wParam, lParam) : 0;
}

} // extern "C"

void XConnectionGuard::install(void* applicationDisplay, std::function<void()> onEngineFailure) {
    if (const EngineHost* program = host.load())
        program->guardXConnections(applicationDisplay, std::move(onEngineFailure));
}
