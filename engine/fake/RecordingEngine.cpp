#include "RecordingEngine.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace {

struct State {
    std::vector<RecordingEngine::Call> calls;
    std::map<std::string, int> lengths;
    int position = 0;
    HWND window = nullptr;
    std::function<void(const RecordingEngine::Call&)> observer;
    long medium = 0;
    std::vector<std::string> announced;
    bool ended = false;
};

// Lengths are asked for from the core's worker threads while the test's thread records calls.
std::recursive_mutex stateLock;

State& state() {
    static State instance;
    return instance;
}

void record(const char* function, std::string argument = {}) {
    std::lock_guard lock(stateLock);
    state().calls.push_back({function, std::move(argument)});
    if (state().observer)
        state().observer(state().calls.back());
}

std::string pathArgument(const char* path) {
    return path ? path : "(null)";
}

} // namespace

void RecordingEngine::reset() {
    std::lock_guard lock(stateLock);
    const HWND window = state().window;
    state() = State{};
    state().window = window; // the main window stays registered, as with the real engine
}

const std::vector<RecordingEngine::Call>& RecordingEngine::calls() {
    return state().calls;
}

std::vector<std::string> RecordingEngine::callTexts() {
    std::vector<std::string> texts;
    for (const Call& call : state().calls)
        texts.push_back(call.function + "(" + call.argument + ")");
    return texts;
}

void RecordingEngine::clearCalls() {
    state().calls.clear();
}

void RecordingEngine::setObserver(std::function<void(const Call&)> observer) {
    state().observer = std::move(observer);
}

void RecordingEngine::setLength(const std::string& path, int seconds) {
    std::lock_guard lock(stateLock);
    state().lengths[path] = seconds;
}

void RecordingEngine::setPosition(int seconds) {
    state().position = seconds;
}

HWND RecordingEngine::noticeWindow() {
    return state().window;
}

void RecordingEngine::postNotice(WPARAM code) {
    postNotice(code, state().medium);
}

void RecordingEngine::postNotice(WPARAM code, long medium) {
    PostMessageA(state().window, MM_MCINOTIFY, code, medium);
}

long RecordingEngine::medium() {
    return state().medium;
}

std::vector<std::string> RecordingEngine::announced() {
    std::lock_guard lock(stateLock);
    return state().announced;
}

bool RecordingEngine::ended() {
    return state().ended;
}

namespace {

int lengthOf(const char* sciezka) {
    std::lock_guard lock(stateLock);
    const auto found = state().lengths.find(pathArgument(sciezka));
    return found == state().lengths.end() ? 0 : found->second;
}

} // namespace

extern "C" {

void uchwyt(HWND okno) {
    state().window = okno;
    record("uchwyt", std::to_string(reinterpret_cast<uintptr_t>(okno)));
}

int Laduj(const char* sciezka) {
    record("Laduj", pathArgument(sciezka));
    ++state().medium;
    return 0;
}

void Play(void) {
    record("Play");
}

void Pause(void) {
    record("Pause");
}

void Stop(void) {
    record("Stop");
}

void Zamknij(void) {
    record("Zamknij");
}

int Dlugosc(const char* sciezka) {
    record("Dlugosc", pathArgument(sciezka));
    return std::max(lengthOf(sciezka), 0);
}

int DlugoscLubBlad(const char* sciezka) {
    return lengthOf(sciezka); // not recorded: the playlist asks from its worker threads
}

long NumerNosnika(void) {
    return state().medium;
}

void ZapowiedzNastepny(const char* sciezka) {
    std::lock_guard lock(stateLock);
    state().announced.push_back(sciezka ? sciezka : "(null)");
}

void Zakoncz(void) {
    state().ended = true;
}

int Pozycja(void) {
    record("Pozycja");
    return state().position;
}

void UstawPozycje(int milisekundy) {
    record("UstawPozycje", std::to_string(milisekundy));
}

void OdtwarzajOdPozycji(int milisekundy) {
    record("OdtwarzajOdPozycji", std::to_string(milisekundy));
}

void Glosnosc(int glosnosc) {
    record("Glosnosc", std::to_string(glosnosc));
}

} // extern "C"
