#pragma once

#include "Unit2Layout.h"

#include <string>

// The playlist window: one row per entry of Form1->lista, the count and total, file drops and
// double-click playback.
class TForm2 : public TForm2Layout {
public:
    TForm2();           // FormCreate: takes file drops on the list
    ~TForm2() override; // FormDestroy: no longer takes them

    // Adds the entry's row (file name and length) and its length to the total. The caller
    // appends the path to lista and updates the count.
    void DodajWiersz(const std::string& path);
    // Shows the number of entries.
    void PokazIlosc();
    // Marks the row selected, without moving the focus mark or scrolling.
    void ZaznaczWiersz(int row);

    void Button1Click(); // save the playlist
    void Button2Click(); // append a saved playlist
    void ListView1DblClick(int row);
    void ApplicationEvents1Message(MSG& msg, bool& handled);

private:
    void PrzyjmijPliki(HDROP drop);
};

extern TForm2* Form2;
