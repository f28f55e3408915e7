// The media engine: every media operation of the player, over one implicit current medium.
// Lengths and positions are whole seconds (cut toward zero); seek targets are milliseconds.
// Every function returns promptly and may be called in any state; calls that need a medium do
// nothing while none is loaded. GUI thread only, except where noted.
#pragma once

#include "../platform/WinTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

// Window to which the end-of-media notice is posted, once per medium started by Play or
// OdtwarzajOdPozycji: MM_MCINOTIFY with wParam
//   MCI_NOTIFY_SUCCESSFUL  it played to its end;
//   MCI_NOTIFY_FAILURE     it could not be played, ended without playing any of its length
//                          (a WAV of a header only), or stood still for several seconds while
//                          playing (a damaged file);
//   MCI_NOTIFY_ABORTED     the user closed the video window; the engine has done what Stop does.
// and lParam the number of the medium it speaks of (NumerNosnika), so that a notice that arrives
// after its medium was replaced can be told from a current one.
void uchwyt(HWND okno);

// Makes the regular local file at the path the current medium, paused at its start, with a new
// medium number. A name that is not a regular local file (a URL, a device, a folder, "-", null)
// loads nothing playable. Returns 0 when the file was handed to the player, -1 when it was
// refused at once. When the file is the one announced by ZapowiedzNastepny and the engine has
// already gone on to it, it is taken over as it plays, without a restart.
int Laduj(const char* sciezka);

// The number of the current medium: each Laduj makes a new one (1, 2, 3 ..., never reused);
// 0 while none is loaded (before the first Laduj and after Zamknij).
long NumerNosnika(void);

// Starts the current medium, or resumes it after Pause or Stop.
void Play(void);
void Pause(void);
// Stops playback and returns to the start of the medium.
void Stop(void);
// Releases the current medium; harmless when none is open. Right after the engine went on by
// itself to the announced file, that file plays on until the Laduj of it that comes next; any
// other call first stops it.
void Zamknij(void);

// The file that follows the current medium when it ends; null withdraws it. The engine queues
// it so that it follows without a gap: the current medium still gets its one notice, and the
// usual answer "Zamknij(); Laduj(that file); Play();" takes it over as it plays. A file that
// cannot follow without reopening the sound output (moving pictures, another sample rate or
// channel count) or cannot be read is not queued; it plays the usual way.
void ZapowiedzNastepny(const char* sciezka);

// Length of any local media file by path, current or not; 0 when it cannot be read as media.
// Any thread.
int Dlugosc(const char* sciezka);
// The same, but -1 when the file cannot be read as media at all. Any thread.
int DlugoscLubBlad(const char* sciezka);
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

// Ends the engine for good, before the windows it posts to are gone: no notice is posted from
// here on, and every later call does nothing (Laduj returns -1). Harmless when repeated.
void Zakoncz(void);

#ifdef __cplusplus
}
#endif
