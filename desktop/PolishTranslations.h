#pragma once

// Qt's own texts in Polish: the buttons and labels of the standard dialogs and boxes ("Anuluj",
// "Nazwa pliku", "Czy chcesz go zastąpić?"), which Qt would otherwise show in English.
class PolishTranslations {
public:
    // Installs Qt's Polish translations in the running application, once, and makes Polish the
    // default locale, so that the dialogs' dates and sizes read Polish too. False when the
    // translations are not installed (Debian: qt6-translations-l10n); the texts stay English.
    static bool install();
};
