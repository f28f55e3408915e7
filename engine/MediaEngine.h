// The media engine: every media operation of the player, over one implicit current medium.
// Lengths and positions are whole seconds (cut toward zero); seek targets are milliseconds.
// Every function returns promptly and may be called in any state; calls that need a medium do
// nothing while none is loaded. GUI thread only, except where noted.
#pragma once

#include "platform/WinTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

// Window to which the end-of-media notice is posted, once per medium started by Play or
// OdtwarzajOdPozycji: MM_MCINOTIFY with wParam
//   MCI_NOTIFY_SUCCESSFUL  it played to its end;
//   MCI_NOTIFY_FAILURE     it could not be played, ended without playing any of its length
//                          (a WAV of a header only), or stood still for several seconds while
//                          playing (a damaged file);
//   MCI_NOTIFY_ABORTED     the user closed the video window, or there is no engine to play
//                          anything (start-up has told the user why); the engine has done what
//                          Stop does.
// lParam is the medium's number (NumerNosnika).
void uchwyt(HWND okno);

// Makes the regular local file at the path the current medium, paused at its start. A name that
// is not a regular local file (a URL, a device, a folder, "-", null) loads nothing playable.
// Returns 0 when the file was given to the player, -1 when it was refused at once.
int Laduj(const char* sciezka);

// Starts the current medium, or resumes it after Pause or Stop.
void Play(void);
void Pause(void);
// Stops playback and returns to the start of the medium.
void Stop(void);
// Releases the current medium; harmless when none is open.
void Zamknij(void);

// Length of any local media file by path, current or not; 0 when it cannot be read as media.
// Any thread.
int Dlugosc(const char* sciezka);
// Position of the current medium; 0 when none is loaded.
int Pozycja(void);

// Moves to the position (negative targets go to the start) and stays paused.
void UstawPozycje(int milisekundy);
// Moves to the position and plays on, with the end-of-media notice of Play.
void OdtwarzajOdPozycji(int milisekundy);

// Volume 0 (silent) to 1000 (full); values outside are held to that range.
void Glosnosc(int glosnosc);

// Text form of a length, "H:MM:SS" with hours unpadded: "0:03:05", "12:00:00". The text stays
// valid until the next call on the same thread. Any thread.
const char* zmiana_formatu_czasu(int sekundy);

// Beyond the twelve: what the player needs of a modern engine.

// Number of the current medium: each Laduj makes a new one (1, 2, 3 ..., never reused; 0 before
// the first). Every end-of-media notice carries in lParam the number of the medium it speaks
// of, so that a notice that was on its way while the user moved on can be told and dropped.
long NumerNosnika(void);

// The file that follows the current medium when it plays to its end (null: none). The engine
// queues it so that it follows without a gap; the end notice of the current medium still comes,
// and Zamknij, Laduj with this very path and Play then keep it playing instead of restarting it
// (Laduj gives it a new number). Any other call after that Zamknij stops it first. A file that
// could not follow without reopening the sound output (moving pictures, another channel count)
// or cannot be read is not queued: it plays the usual way when loaded. Another sample rate is
// queued: the engine plays every file at one rate.
void ZapowiedzNastepny(const char* sciezka);

// Length in seconds like Dlugosc, but -1 when the file cannot be read as media at all and -2
// when there is no regular file at the path. Any thread.
int DlugoscLubBlad(const char* sciezka);

// Position of the current medium like Pozycja, in milliseconds (cut toward zero), for what shows
// it finer than in seconds (the desktop's media controls); 0 when none is loaded.
int PozycjaMs(void);

// 1 once the current medium really plays: the engine has opened it and its sound (or picture)
// runs; 0 while it is still being opened, and while paused, stopped or with none loaded. 2 when
// it plays but its sound goes nowhere: no sound server or device could be opened.
int Odtwarza(void);

// The tags of a local media file by path, current or not, in the text form of engine/FileTags.h
// ("title\tWspaniała Łódź\n" ...), written into opis with a closing NUL and cut to fit rozmiar
// bytes; an empty text when it has none. When the reading was cut short by its deadline, the
// text begins with FileTags::lengthGuessedLine: the length is a guess, not to be kept. Returns
// what DlugoscLubBlad returns, read in the same pass. Any thread.
int OpisPliku(const char* sciezka, char* opis, int rozmiar);

// The picture inside a local media file (its cover, JPEG or PNG as the file holds it): its size
// in bytes, 0 when there is none or the file cannot be read; as much of it as fits rozmiar bytes
// is copied into obraz (null with 0 asks the size alone). Any thread.
int Okladka(const char* sciezka, unsigned char* obraz, int rozmiar);

// Ends the engine for good: its threads are joined and every later call does nothing (Laduj
// returns -1, no notice is posted). Called by start-up after the loop and before the windows go.
// mpv shutting down on its own ends the engine too; a medium then asked to play fails.
void Zakoncz(void);

#ifdef __cplusplus
}
#endif

// The functions above that the engine module provides, listed once: the program's forwarding to
// the module, the module's table and its version are made from this list, so that a new engine
// function is declared above, listed here and implemented, and nothing else changes. Not listed:
// zmiana_formatu_czasu, which only formats a number, and the program does that itself. Each entry:
//   X(name, return type, (parameters), (arguments), what the program gets while there is no
//     engine; empty for a function that returns nothing)
#define MEDIA_ENGINE_FUNCTIONS(X)                                                                  \
    X(uchwyt, void, (HWND okno), (okno), )                                                         \
    X(Laduj, int, (const char* sciezka), (sciezka), -1)                                            \
    X(Play, void, (void), (), )                                                                    \
    X(Pause, void, (void), (), )                                                                   \
    X(Stop, void, (void), (), )                                                                    \
    X(Zamknij, void, (void), (), )                                                                 \
    X(Dlugosc, int, (const char* sciezka), (sciezka), 0)                                           \
    X(Pozycja, int, (void), (), 0)                                                                 \
    X(UstawPozycje, void, (int milisekundy), (milisekundy), )                                      \
    X(OdtwarzajOdPozycji, void, (int milisekundy), (milisekundy), )                                \
    X(Glosnosc, void, (int glosnosc), (glosnosc), )                                                \
    X(NumerNosnika, long, (void), (), 0)                                                           \
    X(ZapowiedzNastepny, void, (const char* sciezka), (sciezka), )                                 \
    X(DlugoscLubBlad, int, (const char* sciezka), (sciezka), -1)                                   \
    X(PozycjaMs, int, (void), (), 0)                                                               \
    X(Odtwarza, int, (void), (), 0)                                                                \
    X(OpisPliku, int, (const char* sciezka, char* opis, int rozmiar), (sciezka, opis, rozmiar),    \
      -1)                                                                                          \
    X(Okladka, int, (const char* sciezka, unsigned char* obraz, int rozmiar),                      \
      (sciezka, obraz, rozmiar), 0)                                                                \
    X(Zakoncz, void, (void), (), )
