/*
 * Implements the media engine's C functions over one mutex-guarded state, which tests fill in and
 * read back through the static methods. The transport calls mostly just leave a record, while
 * lengths, tags, pictures and positions are answered from what was set beforehand. Every access to
 * the state goes through locked(). The mutex is not recursive, so code run inside locked() must
 * not call another engine function.
 */
#include "RecordingEngine.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace {

struct State {
    std::vector<RecordingEngine::Call> calls;
    std::map<std::string, int> lengths;
    std::map<std::string, FileTags> tags;
    std::map<std::string, std::string> pictures;
    int positionMs = 0;
    bool playing = true;
    bool unheard = false;
    HWND window = nullptr;
    std::function<void(const RecordingEngine::Call&)> observer;
    // Goes back to 0 on reset() while lastMedium counts on: after three loads and a reset, the
    // next Laduj makes number 4.
    long medium = 0;
    long lastMedium = 0;
    std::vector<std::string> announced;
    bool ended = false;
};

// Lengths are asked for from the core's worker threads while the test's thread records calls.
std::mutex stateLock;

// Built on first use; the reference may be used only while stateLock is held, so callers go
// through locked().
State& state() {
    static State instance;
    return instance;
}

// Runs the change on the state under its lock and gives back what it returns.
template <typename Change> auto locked(Change change) {
    // Results are returned by value, so the copy is made before the lock is released.
    std::lock_guard lock(stateLock);
    return change(state());
}

// The call is stored before the observer runs, so an observer that reads calls() finds it there.
// The observer itself is copied out, so it may replace itself with setObserver() while running.
void record(const char* function, std::string argument = {}) {
    const RecordingEngine::Call call{function, std::move(argument)};
    const auto observer = locked([&](State& s) {
        s.calls.push_back(call);
        return s.observer;
    });
    // Outside the lock: an observer may call the engine, or throw.
    if (observer)
        observer(call);
}

std::string pathArgument(const char* path) {
    return path ? path : "(null)";
}

// A null path is looked up as "(null)", the same key the records use; a path with no length set
// gives 0.
int lengthOf(const char* path) {
    return locked([&](State& s) {
        const auto found = s.lengths.find(pathArgument(path));
        return found == s.lengths.end() ? 0 : found->second;
    });
}

} // namespace

void RecordingEngine::reset() {
    locked([](State& s) {
        // Assigning a fresh State also drops the observer and the announced files, and makes the
        // medium count as playing and heard again.
        const HWND window = s.window;
        const long lastMedium = s.lastMedium;
        s = State{};
        s.window = window;         // the main window stays registered, as with the real engine
        s.lastMedium = lastMedium; // and medium numbers are never used twice
    });
}

std::vector<RecordingEngine::Call> RecordingEngine::calls() {
    return locked([](State& s) { return s.calls; });
}

std::vector<std::string> RecordingEngine::callTexts() {
    std::vector<std::string> texts;
    for (const Call& call : calls())
        texts.push_back(call.function + "(" + call.argument + ")");
    return texts;
}

void RecordingEngine::clearCalls() {
    locked([](State& s) { s.calls.clear(); });
}

void RecordingEngine::setObserver(std::function<void(const Call&)> observer) {
    locked([&](State& s) { s.observer = std::move(observer); });
}

void RecordingEngine::setLength(const std::string& path, int seconds) {
    locked([&](State& s) { s.lengths[path] = seconds; });
}

void RecordingEngine::setTags(const std::string& path, const FileTags& tags) {
    locked([&](State& s) { s.tags[path] = tags; });
}

void RecordingEngine::setEmbeddedPicture(const std::string& path, const std::string& bytes) {
    locked([&](State& s) { s.pictures[path] = bytes; });
}

void RecordingEngine::setPosition(int seconds) {
    // The product must fit an int, which holds for up to 2147483 seconds.
    setPositionMs(seconds * 1000);
}

void RecordingEngine::setPlaying(bool playing) {
    locked([&](State& s) { s.playing = playing; });
}

void RecordingEngine::setUnheard(bool unheard) {
    locked([&](State& s) { s.unheard = unheard; });
}

void RecordingEngine::setPositionMs(int milliseconds) {
    locked([&](State& s) { s.positionMs = milliseconds; });
}

HWND RecordingEngine::noticeWindow() {
    return locked([](State& s) { return s.window; });
}

void RecordingEngine::postNotice(WPARAM code) {
    postNotice(code, medium());
}

void RecordingEngine::postNotice(WPARAM code, long medium) {
    // The lock is held only to fetch the window, not while posting; the medium's number travels in
    // lParam.
    PostMessageA(noticeWindow(), MM_MCINOTIFY, code, medium);
}

long RecordingEngine::medium() {
    return locked([](State& s) { return s.medium; });
}

std::vector<std::string> RecordingEngine::announced() {
    return locked([](State& s) { return s.announced; });
}

bool RecordingEngine::ended() {
    return locked([](State& s) { return s.ended; });
}

extern "C" {

void uchwyt(HWND okno) {
    locked([&](State& s) { s.window = okno; });
    record("uchwyt", std::to_string(reinterpret_cast<uintptr_t>(okno)));
}

int Laduj(const char* sciezka) {
    // Recorded before the number changes: an observer of this call still sees the previous
    // medium(), and if it throws, no new number is given out.
    record("Laduj", pathArgument(sciezka));
    locked([](State& s) { s.medium = ++s.lastMedium; });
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
    // Recorded first, so an observer can still read the position at which the medium was closed.
    // The medium's number stays as it was, and a notice posted afterwards still carries it.
    record("Zamknij");
    // As the real engine: a closed medium stands nowhere.
    locked([](State& s) { s.positionMs = 0; });
}

int Dlugosc(const char* sciezka) {
    record("Dlugosc", pathArgument(sciezka));
    return std::max(lengthOf(sciezka), 0);
}

int DlugoscLubBlad(const char* sciezka) {
    return lengthOf(sciezka); // not recorded: the playlist asks from its worker threads
}

// Not recorded either: asked from worker threads (tags with the lengths, covers on their own).
int OpisPliku(const char* sciezka, char* opis, int rozmiar) {
    const std::string lines = locked([&](State& s) {
        const auto found = s.tags.find(pathArgument(sciezka));
        return found == s.tags.end() ? std::string() : found->second.lines();
    });
    // One byte is kept for the closing NUL: with rozmiar 10, at most 9 bytes of the text are
    // copied. With no buffer or no room nothing is written, but the length is still returned.
    if (opis && rozmiar > 0) {
        const std::size_t length = std::min(lines.size(), static_cast<std::size_t>(rozmiar) - 1);
        std::memcpy(opis, lines.data(), length);
        opis[length] = '\0';
    }
    return lengthOf(sciezka);
}

int Okladka(const char* sciezka, unsigned char* obraz, int rozmiar) {
    const std::string picture = locked([&](State& s) {
        const auto found = s.pictures.find(pathArgument(sciezka));
        return found == s.pictures.end() ? std::string() : found->second;
    });
    if (obraz && rozmiar > 0)
        std::memcpy(obraz, picture.data(), std::min(picture.size(), std::size_t(rozmiar)));
    // The full size is returned however little was copied, so a caller can ask with null and 0,
    // then come back with a large enough buffer.
    return static_cast<int>(picture.size());
}

long NumerNosnika(void) {
    return RecordingEngine::medium();
}

void ZapowiedzNastepny(const char* sciezka) {
    // The list grows until reset(); clearCalls() leaves it alone.
    locked([&](State& s) { s.announced.push_back(pathArgument(sciezka)); });
}

void Zakoncz(void) {
    // Only the flag changes: later calls are still recorded and answered.
    locked([](State& s) { s.ended = true; });
    record("Zakoncz");
}

int Pozycja(void) {
    record("Pozycja");
    // Division cuts toward zero: 1999 ms gives 1.
    return locked([](State& s) { return s.positionMs / 1000; });
}

// Asked over and over while a medium starts: answered, not recorded.
int Odtwarza(void) {
    // The unheard flag matters only while playing; when not playing the answer is 0 either way.
    return locked([](State& s) { return s.playing ? (s.unheard ? 2 : 1) : 0; });
}

int PozycjaMs(void) {
    record("PozycjaMs");
    return locked([](State& s) { return s.positionMs; });
}

void UstawPozycje(int milisekundy) {
    // The position is not moved: Pozycja goes on answering what the test set, or 0 after Zamknij.
    record("UstawPozycje", std::to_string(milisekundy));
}

void OdtwarzajOdPozycji(int milisekundy) {
    record("OdtwarzajOdPozycji", std::to_string(milisekundy));
}

void Glosnosc(int glosnosc) {
    // The value is recorded as given, not held to 0 to 1000, so 1500 shows up as "1500".
    record("Glosnosc", std::to_string(glosnosc));
}

} // extern "C"
