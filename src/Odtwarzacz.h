#pragma once

#include "Lista.h"
#include "OdtwarzaczLayout.h"

#include <cstdint>
#include <string>

// What the player is doing; the Play button's caption follows it.
enum Stan : std::uint8_t {
    StanNicNieOtwarto = 0, // nothing opened since start
    StanZaladowany = 1,    // a file is loaded, or the list played to its end; not playing
    StanPauza = 2,
    StanOdtwarzanie = 3,
};

extern std::uint8_t stan;
// Position in lista of the current entry, the one Next and Previous move from.
extern std::int32_t indeks;
// 1 while seek-bar changes are the user's; 0 only while the program moves the bar.
extern std::uint8_t suwak_reczny;

// The player window.
class TForm1 : public TForm1Layout {
public:
    TForm1();
    ~TForm1() override;

    Lista lista;
    std::int32_t czas_calkowity = 0; // seconds, the sum over every entry ever added

    HWND Handle() const { return handle_; }

    void OtworzPlik();
    void UstawPrzycisk();
    // Shows a newly started medium on the seek bar: range 0 to its length, position 0, ticks
    // every hundredth. The program moves the bar, so nothing is seeked.
    void UstawSuwak(int dlugosc);

    // The next and the previous entry, in random, repeat or plain mode (CheckBox2, CheckBox1).
    void Nastepny();
    void Poprzedni();

    // An entry played to its end, or the user chose what plays: failures counted so far no
    // longer stop the list.
    void LiczNieudaneOdNowa() { nieudaneZRzedu_ = 0; }

    void Button1Click() { OtworzPlik(); }
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Timer1Timer();
    void TrackBar1Change();
    void TrackBar2Change();
    void Zamknij1Click() { close(); }
    void OProgramie1Click();
    void Autor1Click();
    void ApplicationEvents1Message(MSG& msg, bool& handled);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void connectHandlers();
    // Loads and plays the entry and shows it playing.
    void Uruchom(int pozycja);
    // The end of the list in plain mode: the first entry loaded, not playing, and current.
    void WrocNaPoczatek();
    // The engine could not play what it was given: on to the next entry, unless every entry
    // in a row failed.
    void PoBledzieOdtwarzania();

    // Entries that failed to play one after another since the last one that played or the
    // user's last choice.
    int nieudaneZRzedu_ = 0;

    HWND handle_ = nullptr;
};

extern TForm1* Form1;
