// The media engine's functions on libmpv (playback) and libavformat (lengths by path).

#include "LocalFile.h"
#include "MpvPlayer.h"
#include "engine/MediaEngine.h"
#include "engine/length/MediaLength.h"
#include "engine/length/WholeSeconds.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <optional>

namespace {

std::atomic<HWND> noticeWindow{nullptr};

// The player, made by the first Laduj from the GUI thread (mpv, its threads and its sound output
// are not started for a session that plays nothing) and ended by Zakoncz, which start-up calls
// while the windows it posts to still exist. Nothing ends it during the program's exit: a
// program that never called Zakoncz leaves it to the operating system.
MpvPlayer* running = nullptr;
bool ended = false;
std::optional<double> volume; // set before there was a player, for the one that comes

MpvPlayer* player() {
    if (!running && !ended) {
        running = new MpvPlayer(MpvPlayer::Options{}, [](unsigned code, long medium) {
            PostMessageA(noticeWindow.load(), MM_MCINOTIFY, code, medium);
        });
        if (volume)
            running->setVolume(*volume);
    }
    return running;
}

// The text with its closing NUL into a caller's buffer of that size, cut short to fit, never in
// the middle of a UTF-8 character.
void copyText(const std::string& text, char* into, int size) {
    if (!into || size <= 0)
        return;
    std::size_t length = std::min(text.size(), static_cast<std::size_t>(size) - 1);
    while (length > 0 && length < text.size() && (text[length] & 0xC0) == 0x80)
        --length;
    std::memcpy(into, text.data(), length);
    into[length] = '\0';
}

// Calls about the current medium: with no player yet, none was ever loaded.
template <typename Call> void withPlayer(Call call) {
    if (running)
        call(*running);
}

} // namespace

extern "C" {

void uchwyt(HWND okno) {
    if (ended)
        return;
    noticeWindow = okno;
}

int Laduj(const char* sciezka) {
    MpvPlayer* instance = player();
    if (!instance)
        return -1;
    const std::optional<std::string> file = LocalFile::resolve(sciezka);
    if (!file) {
        instance->loadUnplayable();
        return -1;
    }
    return instance->load(*file) ? 0 : -1;
}

long NumerNosnika(void) {
    return running ? running->medium() : 0;
}

void Play(void) {
    withPlayer([](MpvPlayer& p) { p.play(); });
}

void Pause(void) {
    withPlayer([](MpvPlayer& p) { p.pause(); });
}

void Stop(void) {
    withPlayer([](MpvPlayer& p) { p.stop(); });
}

void Zamknij(void) {
    withPlayer([](MpvPlayer& p) { p.close(); });
}

void ZapowiedzNastepny(const char* sciezka) {
    withPlayer([sciezka](MpvPlayer& p) {
        // A name that is no regular local file is never queued; it fails the usual way.
        p.setSuccessor(sciezka ? LocalFile::resolve(sciezka) : std::nullopt);
    });
}

int DlugoscLubBlad(const char* sciezka) {
    const std::optional<std::string> file = LocalFile::resolve(sciezka);
    return file ? MediaLength::secondsOrUnreadable(*file) : MediaLength::noFile;
}

int OpisPliku(const char* sciezka, char* opis, int rozmiar) {
    const std::optional<std::string> file = LocalFile::resolve(sciezka);
    const MediaLength::Description description =
        file ? MediaLength::describe(*file) : MediaLength::Description{MediaLength::noFile, {}};
    // The mark of a guess first, where a text cut to fit keeps it.
    const std::string_view guessed = description.guessed ? FileTags::lengthGuessedLine : "";
    copyText(std::string(guessed) + description.tags.lines(), opis, rozmiar);
    return description.seconds;
}

int Okladka(const char* sciezka, unsigned char* obraz, int rozmiar) {
    const std::optional<std::string> file = LocalFile::resolve(sciezka);
    const std::size_t capacity = obraz ? static_cast<std::size_t>(std::max(rozmiar, 0)) : 0;
    const std::size_t size = file ? MediaLength::embeddedPicture(*file, obraz, capacity) : 0;
    return static_cast<int>(std::min(size, std::size_t(INT_MAX)));
}

int Dlugosc(const char* sciezka) {
    return std::max(DlugoscLubBlad(sciezka), 0);
}

int Pozycja(void) {
    return running ? wholeSeconds(running->position()) : 0;
}

int PozycjaMs(void) {
    if (!running)
        return 0;
    const double milliseconds = running->position() * 1000;
    return static_cast<int>(std::min(milliseconds, static_cast<double>(INT_MAX)));
}

int Odtwarza(void) {
    if (!running || !running->playing())
        return 0;
    return running->unheard() ? 2 : 1;
}

void UstawPozycje(int milisekundy) {
    withPlayer([milisekundy](MpvPlayer& p) { p.seek(milisekundy / 1000.0, false); });
}

void OdtwarzajOdPozycji(int milisekundy) {
    withPlayer([milisekundy](MpvPlayer& p) { p.seek(milisekundy / 1000.0, true); });
}

void Glosnosc(int glosnosc) {
    volume = glosnosc / 10.0;
    withPlayer([](MpvPlayer& p) { p.setVolume(*volume); });
}

void Zakoncz(void) {
    if (ended)
        return;
    ended = true;
    noticeWindow = nullptr; // a notice already on its way goes nowhere
    delete running;
    running = nullptr;
}

} // extern "C"
