// The engine functions of MediaEngine.h as the program links them: each one goes to the engine
// module that EngineLoader brings in on a thread of its own.
//
// The first call sets the load going once the first window is painted (AfterFirstPaint); in the
// program that call is uchwyt, while the main window is being built. Until the module is in,
// nothing can have been loaded into it (Laduj waits for it), so a call about the current medium has
// nothing to act on and returns at once as the engine would with no medium: Play and Stop do
// nothing, Pozycja and NumerNosnika give 0. What the windows set meanwhile (the notice window, the
// volume) is kept and handed over, on the GUI thread, as soon as the module is in. Laduj and the
// lengths wait for it. Should it never come, NoEngine answers instead and the user is told once.
#include "EngineLoader.h"
#include "LoadEnded.h"
#include "NoEngine.h"
#include "engine/MediaEngine.h"
#include "platform/AfterFirstPaint.h"
#include "platform/Dialogs.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <optional>

namespace {

// GUI thread only.
struct Handover {
    HWND window = nullptr;
    bool windowGiven = false;
    std::optional<int> volume;
    bool done = false;
    bool ended = false; // Zakoncz was called: nothing more is handed over
    bool toldUser = false;
};

Handover& handover() {
    static Handover state;
    return state;
}

NoEngine& noEngine() {
    static NoEngine instance;
    return instance;
}

void tellUserOnce() {
    Handover& state = handover();
    if (state.toldUser || state.ended)
        return;
    state.toldUser = true;
    Dialogs::messageBox(
        QString::fromUtf8("Nie udało się wczytać silnika odtwarzania (%1). Odtwarzacz nie "
                          "odtworzy żadnego pliku ani nie odczyta długości plików.")
            .arg(QString::fromStdString(EngineLoader::instance().failure())));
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

// The module's functions once it is in, with what the windows set meanwhile handed over; null
// while it loads or when it could not be loaded. Never waits. GUI thread.
const EngineLoader::Functions* engine() {
    startLoading();
    const EngineLoader::Functions* functions = EngineLoader::instance().loaded();
    Handover& state = handover();
    if (functions && !state.done && !state.ended) {
        state.done = true;
        if (state.windowGiven)
            functions->uchwyt(state.window);
        if (state.volume)
            functions->Glosnosc(*state.volume);
    }
    return functions;
}

// As engine(), starting the load now if need be and waiting for it to end: the user asked for
// something only the engine can do.
const EngineLoader::Functions* engineWaiting() {
    startLoading();
    EngineLoader::instance().start();
    EngineLoader::instance().wait();
    return engine();
}

// The module's functions that any thread may call, waiting for the load to end. Lengths asked for
// while the first window is being shown wait for the load that follows its paint rather than
// start one that would hold the paint back.
const EngineLoader::Functions* anyThreadWaiting() {
    startLoading();
    // The GUI thread cannot wait for what its own loop would start.
    if (!startScheduled || onGuiThread())
        EngineLoader::instance().start();
    return EngineLoader::instance().wait();
}

// After Zakoncz, with no module, calls do nothing at all. GUI thread.
bool ended() {
    return handover().ended;
}

// On the GUI thread as soon as the load ends: the engine starts up before the user asks for it,
// or the user hears that it will not.
void loadFinished() {
    if (!engine() && EngineLoader::instance().failed())
        tellUserOnce();
}

} // namespace

extern "C" {

void uchwyt(HWND okno) {
    Handover& state = handover();
    const bool handedOver = state.done;
    state.window = okno;
    state.windowGiven = true;
    noEngine().setWindow(okno);
    if (const auto* f = engine(); f && handedOver)
        f->uchwyt(okno);
}

int Laduj(const char* sciezka) {
    if (const auto* f = engineWaiting())
        return f->Laduj(sciezka);
    return ended() ? -1 : noEngine().load();
}

void Play(void) {
    if (const auto* f = engine())
        f->Play();
    else if (!ended())
        noEngine().play();
}

void Pause(void) {
    if (const auto* f = engine())
        f->Pause();
}

void Stop(void) {
    if (const auto* f = engine())
        f->Stop();
}

void Zamknij(void) {
    if (const auto* f = engine())
        f->Zamknij();
    else
        noEngine().close();
}

int Dlugosc(const char* sciezka) {
    if (const auto* f = anyThreadWaiting())
        return f->Dlugosc(sciezka);
    return 0;
}

int Pozycja(void) {
    const auto* f = engine();
    return f ? f->Pozycja() : 0;
}

void UstawPozycje(int milisekundy) {
    if (const auto* f = engine())
        f->UstawPozycje(milisekundy);
}

void OdtwarzajOdPozycji(int milisekundy) {
    if (const auto* f = engine())
        f->OdtwarzajOdPozycji(milisekundy);
    else if (!ended())
        noEngine().play();
}

void Glosnosc(int glosnosc) {
    Handover& state = handover();
    const bool handedOver = state.done;
    state.volume = glosnosc;
    if (const auto* f = engine(); f && handedOver)
        f->Glosnosc(glosnosc);
}

long NumerNosnika(void) {
    const auto* f = engine();
    return f ? f->NumerNosnika() : noEngine().medium();
}

void ZapowiedzNastepny(const char* sciezka) {
    if (const auto* f = engine())
        f->ZapowiedzNastepny(sciezka);
}

int DlugoscLubBlad(const char* sciezka) {
    if (const auto* f = anyThreadWaiting())
        return f->DlugoscLubBlad(sciezka);
    return NoEngine::lengthOrError(sciezka);
}

void Zakoncz(void) {
    handover().ended = true;
    // A load under way ends first: no thread may be mapping libraries while the program ends.
    EngineLoader::instance().finish();
    if (const auto* f = EngineLoader::instance().loaded())
        f->Zakoncz();
}

} // extern "C"
