#pragma once

#include "OdtwarzaczLayout.h"
#include "core/PlayerState.h"
#include "core/Playlist.h"

#include <cstdint>
#include <string>

class PlayerCore;
class Preferences;
class Player;
class TForm2;

// 1 while seek-bar changes are the user's; 0 only while the program moves the bar.
extern std::uint8_t suwak_reczny;

// The player window: shows the player's state and hands the user's actions to the core.
class TForm1 : public TForm1Layout {
public:
    explicit TForm1(PlayerCore& core);
    ~TForm1() override;

    Playlist& lista;
    // Seconds summed over the entries now in the list whose length is known.
    const std::int64_t& czas_calkowity;

    HWND Handle() const { return handle_; }
    // The window that "Lista" shows and hides, and Ctrl+F shows to find in.
    void setPlaylistWindow(TForm2* window) { playlistWindow_ = window; }

    void OtworzPlik();
    // "Dodaj pliki…" and "Dodaj folder…": what is chosen joins the list as a drop of it would.
    void addFiles();
    void addFolder();
    // Ctrl+F: the playlist window shows, with the keys in its find field.
    void findInList();
    void UstawPrzycisk();
    // Shows a newly started medium on the seek bar: range 0 to its length, position 0, ticks
    // every hundredth. The program moves the bar, so nothing is seeked.
    void UstawSuwak(int dlugosc);
    // Shows what plays: the entry's name, its elapsed and whole time.
    void PokazCoGra();
    // Shows the cover of what plays, scaled to its small place; a null picture hides it.
    void showCover(const QImage& picture);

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
    void showShortcuts();
    void ApplicationEvents1Message(MSG& msg, bool& handled);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void connectHandlers();
    void followPlayer();
    void rememberPlayingName(int entry);
    // The menu's choices ("Kodowanie tagów", "Wznawiaj długie pliki") change the preferences and
    // show them.
    void followPreferences();
    // The seek bar and the time beside it move only where they can be seen: the timer that moves
    // them is held while the window is hidden or minimised, and goes on, at once, when it shows.
    void followVisibility(bool seen);

    PlayerCore& core_;
    Player& player_;
    Preferences& preferences_;
    HWND handle_ = nullptr;
    TForm2* playlistWindow_ = nullptr;
    QString resumeNote_;  // said after what plays while it is the entry that was resumed
    QString unheardNote_; // after what plays: the player was heard by no sound server
    QString playingName_; // kept when the entry that plays leaves the list
    bool showingVolume_ = false;
    bool timerHeld_ = false; // Timer1 stopped while the window cannot be seen
};

extern TForm1* Form1;
