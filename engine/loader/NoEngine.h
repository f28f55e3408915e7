#pragma once

#include "EngineModule.h"
#include "NoEngineAnswers.h"

#include <optional>

// What the engine functions do while the engine module is not in: while it loads, and for good
// when it could not be loaded. Nothing can be played or measured. Each Laduj makes a new medium
// that cannot be played; its Play tells the player that the engine stopped it, as when the user
// closes the video window: the player stops and the user, told once at start why, is not told
// again for every entry of the list. The notice window and the volume are kept for the engine
// that comes. The functions not declared here answer as NoEngineAnswers. After Zakoncz nothing is
// done at all. GUI thread, except the lengths.
class NoEngine : public NoEngineAnswers {
public:
    void uchwyt(HWND okno) { window_ = okno; }
    // A new medium that cannot be played; -1, as for a file refused at once.
    int Laduj(const char* sciezka);
    // Posts the stop of the current medium, if any.
    void Play();
    void OdtwarzajOdPozycji(int milisekundy);
    void Zamknij() { open_ = false; }
    void Glosnosc(int glosnosc) { volume_ = glosnosc; }
    long NumerNosnika() const { return medium_; }
    // -2 when there is no regular file at the path, else -1: nothing can be read as media.
    // Any thread.
    int DlugoscLubBlad(const char* sciezka) const;
    // As DlugoscLubBlad, with no tags.
    int OpisPliku(const char* sciezka, char* opis, int rozmiar) const;
    void Zakoncz() { ended_ = true; }

    // Gives the engine that came what the windows set meanwhile.
    void passSettingsTo(const EngineModuleTable& engine) const;

private:
    std::optional<HWND> window_;
    std::optional<int> volume_;
    long medium_ = 0;
    bool open_ = false;
    bool ended_ = false;
};
