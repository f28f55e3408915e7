// The engine functions of MediaEngine.h as the program links them: each one goes to the engine
// module that EngineLoader brings in on a thread of its own, and is made from the header's list.
//
// The module is loaded when a file first needs it: Laduj, or a length, tags or a cover asked for.
// A session that plays nothing and lists nothing never maps libmpv, libavformat and the hundreds
// of libraries behind them. A need that arises before the first window
// is painted waits for that paint (AfterFirstPaint), as loading holds the loader lock that Qt's
// showing of the first window waits on; Laduj on the GUI thread cannot wait for its own loop and
// starts it at once. Until the module is in, nothing can have been loaded into it (Laduj waits for
// it), so a call about the current medium has nothing to act on and NoEngine answers it at once as
// the engine would with no medium: Play and Stop do nothing, Pozycja and NumerNosnika give 0. What
// the windows set meanwhile (the notice window, the volume) NoEngine keeps, and it is passed on,
// on the GUI thread, as soon as the module is in. Should it never come, NoEngine goes on answering
// and start-up hears why (EngineFailure).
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

// What the GUI thread has set up for the load: its end is heard there, and whether the first
// window has been painted, before which a load waits.
std::atomic<bool> wiredUp{false};
std::atomic<bool> painted{false};
std::atomic<bool> wanted{false};

bool onGuiThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application && application->thread() == QThread::currentThread();
}

// On the GUI thread, at the first engine call there (in the program, uchwyt while the main window
// is being built). Starts nothing.
void wireUp() {
    if (wiredUp || !onGuiThread())
        return;
    wiredUp = true;
    // Kept for the program's life: the loading thread may end after the statics go.
    static LoadEnded* const loadEnded = new LoadEnded;
    QObject::connect(loadEnded, &LoadEnded::ended, loadEnded, loadFinished, Qt::QueuedConnection);
    EngineLoader::instance().whenFinished([] { emit loadEnded->ended(); });
    AfterFirstPaint::run([] {
        painted = true;
        if (wanted)
            EngineLoader::instance().start();
    });
}

// A file needs the engine: the load starts now, or once the first window is painted when that
// is still to come and the caller can wait for it (not the GUI thread, whose loop paints).
void startLoading() {
    wireUp();
    wanted = true;
    if (onGuiThread() || !wiredUp || painted)
        EngineLoader::instance().start();
}

// The module once it is in, with what the windows set meanwhile passed on; null while it loads
// or when it could not be loaded. Never waits. GUI thread.
const EngineModuleTable* engine() {
    wireUp();
    const EngineModuleTable* module = EngineLoader::instance().loaded();
    Forwarding& state = forwarding();
    if (module && !state.settingsPassed && !state.ended) {
        state.settingsPassed = true;
        noEngine().passSettingsTo(*module);
    }
    return module;
}

// As engine(), starting the load if need be and waiting for it to end: the user asked for
// something only the engine can do.
const EngineModuleTable* engineWaiting() {
    startLoading();
    EngineLoader::instance().wait();
    return engine();
}

// The module for the functions that any thread may call, waiting for the load to end.
const EngineModuleTable* anyThreadWaiting() {
    startLoading();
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
