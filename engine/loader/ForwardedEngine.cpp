// The engine functions of MediaEngine.h as the program links them: each one goes to the engine
// module that EngineLoader brings in on a thread of its own, and is made from the header's list.
//
// The first call sets the load going once the first window is painted (AfterFirstPaint); in the
// program that call is uchwyt, while the main window is being built. Until the module is in,
// nothing can have been loaded into it (Laduj waits for it), so a call about the current medium has
// nothing to act on and NoEngine answers it at once as the engine would with no medium: Play and
// Stop do nothing, Pozycja and NumerNosnika give 0. What the windows set meanwhile (the notice
// window, the volume) NoEngine keeps, and it is passed on, on the GUI thread, as soon as the module
// is in. Laduj and the lengths wait for it. Should it never come, NoEngine goes on answering and
// start-up hears why (EngineFailure).
#include "EngineLoader.h"
#include "LoadEnded.h"
#include "NoEngine.h"
#include "engine/EngineFailure.h"
#include "engine/MediaEngine.h"
#include "platform/AfterFirstPaint.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <string_view>

namespace {

// GUI thread only.
struct Forwarding {
    bool settingsPassed = false;
    bool ended = false; // Zakoncz was called: nothing more is passed on, nobody more is told
};

Forwarding& forwarding() {
    static Forwarding state;
    return state;
}

NoEngine& noEngine() {
    static NoEngine instance;
    return instance;
}

void loadFinished();

// The load is set going from the GUI thread once the first window is painted.
std::atomic<bool> startScheduled{false};

bool onGuiThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application && application->thread() == QThread::currentThread();
}

void startLoading() {
    static const bool started = [] {
        if (onGuiThread()) {
            // Kept for the program's life: the loading thread may end after the statics go.
            static LoadEnded* const loadEnded = new LoadEnded;
            QObject::connect(loadEnded, &LoadEnded::ended, loadEnded, loadFinished,
                             Qt::QueuedConnection);
            EngineLoader::instance().whenFinished([] { emit loadEnded->ended(); });
            // Started early on the GUI thread, the load would hold the main window back; a
            // call that needs the engine before the window is painted starts it itself.
            AfterFirstPaint::run([] { EngineLoader::instance().start(); });
            startScheduled = true;
        } else {
            EngineLoader::instance().start();
        }
        return true;
    }();
    (void)started;
}

// The module once it is in, with what the windows set meanwhile passed on; null while it loads
// or when it could not be loaded. Never waits. GUI thread.
const EngineModuleTable* engine() {
    startLoading();
    const EngineModuleTable* module = EngineLoader::instance().loaded();
    Forwarding& state = forwarding();
    if (module && !state.settingsPassed && !state.ended) {
        state.settingsPassed = true;
        noEngine().passSettingsTo(*module);
    }
    return module;
}

// As engine(), starting the load now if need be and waiting for it to end: the user asked for
// something only the engine can do.
const EngineModuleTable* engineWaiting() {
    startLoading();
    EngineLoader::instance().start();
    EngineLoader::instance().wait();
    return engine();
}

// The module for the functions that any thread may call, waiting for the load to end. Lengths
// asked for while the first window is being shown wait for the load that follows its paint rather
// than start one that would hold the paint back.
const EngineModuleTable* anyThreadWaiting() {
    startLoading();
    // The GUI thread cannot wait for what its own loop would start.
    if (!startScheduled || onGuiThread())
        EngineLoader::instance().start();
    return EngineLoader::instance().wait();
}

// The module that Zakoncz ends, once a load under way has ended: no thread may be mapping
// libraries while the program ends.
const EngineModuleTable* engineEnding() {
    forwarding().ended = true;
    EngineLoader::instance().finish();
    return EngineLoader::instance().loaded();
}

// How each function reaches the module; any function not named here is answered at once.
enum class Reach { Now, Waiting, AnyThread, Ending };

constexpr Reach reachOf(std::string_view function) {
    if (function == "Laduj")
        return Reach::Waiting;
    if (function == "Dlugosc" || function == "DlugoscLubBlad" || function == "OpisPliku" ||
        function == "Okladka")
        return Reach::AnyThread;
    if (function == "Zakoncz")
        return Reach::Ending;
    return Reach::Now;
}

const EngineModuleTable* reach(Reach how) {
    switch (how) {
    case Reach::Waiting:
        return engineWaiting();
    case Reach::AnyThread:
        return anyThreadWaiting();
    case Reach::Ending:
        return engineEnding();
    case Reach::Now:
        break;
    }
    return engine();
}

// On the GUI thread as soon as the load ends: the engine starts up before the user asks for it,
// or start-up hears that it will not.
void loadFinished() {
    if (!engine() && EngineLoader::instance().failed() && !forwarding().ended)
        EngineFailure::report(EngineLoader::instance().failure());
}

} // namespace

extern "C" {

#define FORWARD_TO_ENGINE(name, result, parameters, arguments, withoutEngine)                      \
    result name parameters {                                                                       \
        if (const EngineModuleTable* module = reach(reachOf(#name)))                               \
            return module->name arguments;                                                         \
        return noEngine().name arguments;                                                          \
    }
MEDIA_ENGINE_FUNCTIONS(FORWARD_TO_ENGINE)
#undef FORWARD_TO_ENGINE

} // extern "C"
