// An engine module that the loader must refuse, built once for each way of being wrong: its
// table's magic number, version or size is off, it lacks a function, or it has no entry point. The
// functions it lists do nothing: a loader that called them anyway would not notice, so the test
// checks what the loader says.
#include "engine/loader/EngineModule.h"

#ifndef MAGIC_OFF
#define MAGIC_OFF 0
#endif
#ifndef VERSION_OFF
#define VERSION_OFF 0
#endif
#ifndef SIZE_OFF
#define SIZE_OFF 0
#endif

namespace {

template <typename Function> struct Nothing;
template <typename Result, typename... Parameters> struct Nothing<Result(Parameters...)> {
    static Result call(Parameters...) { return Result(); }
};

void attach(const EngineHost*) {}

} // namespace

#ifdef WITHOUT_ENTRY
#define odtwarzacz_engine_module no_entry_point
#endif

extern "C" const EngineModuleTable* odtwarzacz_engine_module(void) {
#define DOING_NOTHING(name, ...) &Nothing<decltype(::name)>::call,
    static EngineModuleTable table{engineModuleMagic + MAGIC_OFF, engineModuleVersion + VERSION_OFF,
                                   sizeof(EngineModuleTable) + SIZE_OFF, &attach,
                                   MEDIA_ENGINE_FUNCTIONS(DOING_NOTHING)};
#undef DOING_NOTHING
#ifdef WITHOUT_PLAY
    table.Play = nullptr;
#endif
    return &table;
}
