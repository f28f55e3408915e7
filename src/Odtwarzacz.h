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

    void Button1Click() { OtworzPlik(); }
    void Button2Click();
    void Button3Click();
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

    HWND handle_ = nullptr;
};

extern TForm1* Form1;
