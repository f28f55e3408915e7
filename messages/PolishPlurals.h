#pragma once

#include <QString>

// Counted phrases in Polish, which has three plural forms: 1 plik, 2 pliki, 5 plików, 22 pliki,
// 112 plików. The forms come from the program's Polish catalogue (odtwarzacz_pl.ts, built in),
// read by a translator of our own rather than through the application, so that the terminal
// gets the same forms before there is an application object, and the windows after.
class PolishPlurals {
public:
    // The translation context of every counted phrase in the catalogue; mark a phrase with
    // QT_TRANSLATE_N_NOOP(PolishPlurals::context, "...%n...") so that lupdate finds it.
    static constexpr const char* context = "Messages";

    // The phrase in the form that goes with n, its %n replaced by n. The phrase as written when
    // the catalogue lacks it.
    static QString counted(const char* phrase, long long n);
};
