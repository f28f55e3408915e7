// What the program and the engine module hand each other. The module holds the real engine
// (libmpv, libavformat and everything they pull in); the program loads it on a thread of its own
// after start, so that the windows are on the screen before those libraries are.
//
// The module shows the program one function, ENGINE_MODULE_ENTRY, which gives a table: a magic
// number that says this is our engine at all, the version of the engine's functions it was built
// with and the table's size, then the functions. A module from another build of the program is
// refused as a whole instead of being called through functions whose arguments no longer match.
#pragma once

#include "engine/MediaEngine.h"

#include <cstdint>
#include <functional>
#include <string_view>

// The services of the program that the engine uses. The module has no copy of the platform
// stand-in: its notices must reach the program's own windows. Nor of the X connection guard,
// whose Xlib entry points must stand in the program itself to come before Xlib's
// (engine/mpv/XConnectionGuard.h).
struct EngineHost {
    BOOL (*postMessage)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void (*guardXConnections)(void* applicationDisplay, std::function<void()> onEngineFailure);
};

struct EngineModuleTable {
    std::uint32_t magic;   // engineModuleMagic
    std::uint32_t version; // engineModuleVersion of the build that made the module
    std::uint32_t size;    // sizeof(EngineModuleTable) in that build
    // Called once, before any engine function of the module.
    void (*attach)(const EngineHost* host);
#define ENGINE_TABLE_FIELD(name, result, parameters, arguments, withoutEngine)                     \
    result(*name) parameters;
    MEDIA_ENGINE_FUNCTIONS(ENGINE_TABLE_FIELD)
#undef ENGINE_TABLE_FIELD
};

// The module's entry point: its table, which lives as long as the module.
using EngineModuleEntry = const EngineModuleTable* (*)();

#define ENGINE_MODULE_ENTRY "odtwarzacz_engine_module"
#define ENGINE_MODULE_FILE "libodtwarzacz-silnik.so"

inline constexpr std::uint32_t engineModuleMagic = 0x4f44547a; // "ODTz"

namespace EngineModuleVersion {
// FNV-1a: any change of the text gives another number.
constexpr std::uint32_t hash(std::string_view text) {
    std::uint32_t value = 2166136261u;
    for (const char c : text)
        value = (value ^ static_cast<unsigned char>(c)) * 16777619u;
    return value;
}
} // namespace EngineModuleVersion

// Follows every change of the engine's functions (their order, names, types) by itself; the
// revision at the end is raised by hand when a function's contract changes while its
// declaration stays the same.
#define ENGINE_SIGNATURE_TEXT(name, result, parameters, arguments, withoutEngine)                  \
#result " " #name #parameters ";"
inline constexpr std::uint32_t engineModuleVersion =
    EngineModuleVersion::hash(MEDIA_ENGINE_FUNCTIONS(ENGINE_SIGNATURE_TEXT) "revision 1");
#undef ENGINE_SIGNATURE_TEXT
