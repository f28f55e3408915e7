// The media engine's functions on libmpv (playback) and libavformat (lengths by path).

#include "../MediaEngine.h"
#include "LocalFile.h"
#include "MediaLength.h"
#include "MpvPlayer.h"
#include "WholeSeconds.h"

#include <atomic>

namespace {

std::atomic<HWND> noticeWindow{nullptr};
std::atomic<long> currentMedium{0};

// Made on first use, from the GUI thread once the application is up, and shut down when the
// program unloads: the player's thread ends before the window handles it posts to are gone.
MpvPlayer& player() {
    static MpvPlayer instance(MpvPlayer::Options{}, [](unsigned code) {
        PostMessageA(noticeWindow.load(), MM_MCINOTIFY, code, currentMedium.load());
    });
    return instance;
}

} // namespace

extern "C" {

void uchwyt(HWND okno) {
    noticeWindow = okno;
    player();
}

int Laduj(const char* sciezka) {
    ++currentMedium;
    const std::optional<std::string> file = LocalFile::resolve(sciezka);
    if (!file) {
        player().loadUnplayable();
        return -1;
    }
    player().load(*file);
    return 0;
}

void Play(void) {
    player().play();
}

void Pause(void) {
    player().pause();
}

void Stop(void) {
    player().stop();
}

void Zamknij(void) {
    player().close();
}

int Dlugosc(const char* sciezka) {
    const std::optional<std::string> file = LocalFile::resolve(sciezka);
    return file ? MediaLength::seconds(*file) : 0;
}

int Pozycja(void) {
    return wholeSeconds(player().position());
}

void UstawPozycje(int milisekundy) {
    player().seek(milisekundy / 1000.0, false);
}

void OdtwarzajOdPozycji(int milisekundy) {
    player().seek(milisekundy / 1000.0, true);
}

void Glosnosc(int glosnosc) {
    player().setVolume(glosnosc / 10.0);
}

long NumerNosnika(void) {
    return currentMedium.load();
}

void ZapowiedzNastepny(const char* /*sciezka*/) {}

int DlugoscLubBlad(const char* sciezka) {
    const std::optional<std::string> file = LocalFile::resolve(sciezka);
    return file ? MediaLength::secondsOrUnreadable(*file) : MediaLength::noFile;
}

void Zakoncz(void) {}

} // extern "C"
