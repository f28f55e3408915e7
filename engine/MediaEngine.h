// The media engine: every media operation of the player, over one implicit current medium.
// Lengths and positions are whole seconds (cut toward zero); seek targets are milliseconds.
// Every function returns promptly and may be called in any state; calls that need a medium do
// nothing while none is loaded. GUI thread only, except where noted.
#pragma once

#include "../platform/WinTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

// Window to which the end-of-media notice is posted: MM_MCINOTIFY with MCI_NOTIFY_SUCCESSFUL,
// once, when a medium started by Play or OdtwarzajOdPozycji plays to its end; with
// MCI_NOTIFY_FAILURE instead when a medium asked to play cannot be played at all.
void uchwyt(HWND okno);

// Makes the regular local file at the path the current medium, paused at its start. A name that
// is not a regular local file (a URL, a device, a folder, "-", null) loads nothing playable.
// Returns 0 when the file was handed to the player, -1 when it was refused at once.
int Laduj(const char* sciezka);

// Starts the current medium, or resumes it after Pause or Stop.
void Play(void);
void Pause(void);
// Stops playback and returns to the start of the medium.
void Stop(void);
// Releases the current medium; harmless when none is open.
void Zamknij(void);

// Length of any local media file by path, current or not; 0 when it cannot be read as media.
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

#ifdef __cplusplus
}
#endif
