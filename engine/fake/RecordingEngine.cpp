#include "RecordingEngine.h"

#include <map>

namespace {

struct State {
    std::vector<RecordingEngine::Call> calls;
    std::map<std::string, int> lengths;
    int position = 0;
    HWND window = nullptr;
    std::function<void(const RecordingEngine::Call&)> observer;
};

State& state() {
    static State instance;
    return instance;
}

void record(const char* function, std::string argument = {}) {
    state().calls.push_back({function, std::move(argument)});
    if (state().observer)
        state().observer(state().calls.back());
}

std::string pathArgument(const char* path) {
    return path ? path : "(null)";
}

} // namespace

void RecordingEngine::reset() {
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
    state().lengths[path] = seconds;
}

void RecordingEngine::setPosition(int seconds) {
    state().position = seconds;
}

HWND RecordingEngine::noticeWindow() {
    return state().window;
}

void RecordingEngine::postNotice(WPARAM code) {
    PostMessageA(state().window, MM_MCINOTIFY, code, 0);
}

extern "C" {

void uchwyt(HWND okno) {
    state().window = okno;
    record("uchwyt", std::to_string(reinterpret_cast<uintptr_t>(okno)));
}

int Laduj(const char* sciezka) {
    record("Laduj", pathArgument(sciezka));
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
    const auto found = state().lengths.find(pathArgument(sciezka));
    return found == state().lengths.end() ? 0 : found->second;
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
