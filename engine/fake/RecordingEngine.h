#pragma once

#include "engine/FileTags.h"
#include "engine/MediaEngine.h"

#include <functional>
#include <string>
#include <vector>

// A stand-in for the media engine in tests: it records every call in order, answers lengths and
// positions from values the test sets, and posts end-of-media notices when the test says so.
// Safe to call from any thread, as the real engine's lengths are.
class RecordingEngine {
public:
    struct Call {
        std::string function;
        std::string argument; // empty for none; a null path is recorded as "(null)"

        bool operator==(const Call&) const = default;
    };

    static void reset();
    static std::vector<Call> calls();
    // The recorded calls as "Laduj(/a.mp3)", "Play()" ...; handy in assertions.
    static std::vector<std::string> callTexts();
    static void clearCalls();

    // Called with each call as it is recorded, on the caller's thread, outside the engine's
    // lock (null: none).
    static void setObserver(std::function<void(const Call&)> observer);

    // Others have length 0; -1 makes the file unreadable as media and -2 missing (Dlugosc
    // gives 0 for both).
    static void setLength(const std::string& path, int seconds);
    // What OpisPliku tells of the file besides its length (none unless told), and the picture
    // Okladka gives (none unless told).
    static void setTags(const std::string& path, const FileTags& tags);
    static void setEmbeddedPicture(const std::string& path, const std::string& bytes);
    static void setPosition(int seconds);
    // The same, finer: Pozycja gives it cut to whole seconds.
    static void setPositionMs(int milliseconds);
    // What Odtwarza answers (unrecorded): whether the medium really plays; yes unless told.
    static void setPlaying(bool playing);
    // Odtwarza answers 2 while playing: the sound goes nowhere.
    static void setUnheard(bool unheard);

    static HWND noticeWindow();
    // Posts MM_MCINOTIFY with the code to the window given to uchwyt, for the current medium
    // or for the given one (a stale notice, say).
    static void postNotice(WPARAM code);
    static void postNotice(WPARAM code, long medium);

    // The number of the current medium: one more with each Laduj, never the same twice, not
    // even after a reset.
    static long medium();
    // What ZapowiedzNastepny was told, in order ("(null)" for none). Kept apart from calls():
    // it says what follows, it does not play anything.
    static std::vector<std::string> announced();
    static bool ended(); // Zakoncz was called
};
