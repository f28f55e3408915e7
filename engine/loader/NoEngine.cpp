/*
 * Stands in for the engine while there is no module. Laduj opens a medium under a new number, and
 * Play posts the aborted notice with that number as long as it is open.
 */
#include "NoEngine.h"

#include <sys/stat.h>

int NoEngine::Laduj(const char*) {
    if (ended_)
        return -1;
    ++medium_;
    open_ = true;
    return -1;
}

void NoEngine::Play() {
    if (open_ && !ended_)
        PostMessageA(window_.value_or(nullptr), MM_MCINOTIFY, MCI_NOTIFY_ABORTED, medium_);
}

void NoEngine::OdtwarzajOdPozycji(int) {
    Play();
}

int NoEngine::DlugoscLubBlad(const char* sciezka) const {
    struct stat info {};
    if (!sciezka || ::stat(sciezka, &info) != 0 || !S_ISREG(info.st_mode))
        return -2;
    return -1;
}

int NoEngine::OpisPliku(const char* sciezka, char* opis, int rozmiar) const {
    // Ended before the path is checked, so the caller's buffer holds an empty text even when -2 is
    // returned.
    if (opis && rozmiar > 0)
        *opis = '\0';
    return DlugoscLubBlad(sciezka);
}

void NoEngine::passSettingsTo(const EngineModuleTable& engine) const {
    // A setting that was never made is not passed on.
    if (window_)
        engine.uchwyt(*window_);
    if (volume_)
        engine.Glosnosc(*volume_);
}
