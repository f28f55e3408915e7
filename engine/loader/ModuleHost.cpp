// Part of the engine module: its one entry point, and the program's services reached through the
// table the program gives it when it loads the module.
#include "EngineModule.h"
#include "engine/mpv/XConnectionGuard.h"

#include <atomic>

namespace {

std::atomic<const EngineHost*> host{nullptr};

void attach(const EngineHost* given) {
    host = given;
}

} // namespace

extern "C" {

const EngineModuleTable* odtwarzacz_engine_module(void) {
#define ENGINE_TABLE_ENTRY(name, ...) &::name,
    static const EngineModuleTable table{engineModuleMagic, engineModuleVersion,
                                         sizeof(EngineModuleTable), &attach,
                                         MEDIA_ENGINE_FUNCTIONS(ENGINE_TABLE_ENTRY)};
#undef ENGINE_TABLE_ENTRY
    return &table;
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
