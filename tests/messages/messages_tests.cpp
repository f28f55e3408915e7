// The sentences the user reads about playlists and files: the three Polish plural forms of a
// count, the reasons of a failed read or save, and that all of it works before an application
// object exists, as the terminal needs.
#include "core/formats/PlaylistReport.h"
#include "files/FileError.h"
#include "messages/Messages.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cerrno>
#include <string>

namespace {

// The sentence is compared as UTF-8 bytes, so the expected literals with their Polish letters must
// be compiled as UTF-8 too.
std::string told(const PlaylistReport& report) {
    return Messages::playlistReport(report).toStdString();
}

// The nullopt leaves the report without a read failure, so only the counts speak. Both counts are
// size_t: swapping them still compiles and shows only in the wording of the sentence.
PlaylistReport skipped(std::size_t urls, std::size_t longLines) {
    return {"/m/lista.m3u", std::nullopt, urls, longLines};
}

// Only 1 takes the singular. Otherwise a last digit of 2, 3 or 4 takes "pozycje", unless the last
// two digits are 12, 13 or 14, and the rest take "pozycji". So 122 ends in 22 and gives "pozycje",
// 112 ends in 12 and gives "pozycji", and 21 and 101 do not go back to the singular.
TEST(PluralForms, TheCountOfSkippedEntriesTakesItsPolishForm) {
    // Stops the test if an application object already exists, because the sentences below would
    // then no longer show that they can do without one.
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    struct Case {
        std::size_t count;
        const char* form;
    };
    const Case cases[] = {
        {1, "pozycję"},   {2, "pozycje"},   {4, "pozycje"},   {5, "pozycji"},
        {11, "pozycji"},  {12, "pozycji"},  {14, "pozycji"},  {21, "pozycji"},
        {22, "pozycje"},  {24, "pozycje"},  {25, "pozycji"},  {101, "pozycji"},
        {102, "pozycje"}, {112, "pozycji"}, {122, "pozycje"}, {1000, "pozycji"},
    };
    // Each count is tried in both places with the other at zero, so a kind with nothing skipped
    // must leave no trace in the sentence.
    for (const Case& c : cases) {
        const std::string count = std::to_string(c.count) + " " + c.form;
        EXPECT_EQ(told(skipped(c.count, 0)),
                  "Z playlisty „/m/lista.m3u” pominięto " + count +
                      " z adresem, który nie jest plikiem na tym komputerze (np. adres "
                      "internetowy).");
        EXPECT_EQ(told(skipped(0, c.count)), "Z playlisty „/m/lista.m3u” pominięto " + count +
                                                 " z wierszem dłuższym, niż może być ścieżka "
                                                 "pliku.");
    }
}

TEST(PlaylistReports, BothKindsOfSkippedEntriesAreToldInOneSentence) {
    // The counts choose their forms separately, 3 giving "pozycje" and 1 giving "pozycję". The
    // opening with the path is said once and a semicolon parts the two kinds.
    EXPECT_EQ(told(skipped(3, 1)),
              "Z playlisty „/m/lista.m3u” pominięto 3 pozycje z adresem, który nie jest plikiem "
              "na tym komputerze (np. adres internetowy); 1 pozycję z wierszem dłuższym, niż może "
              "być ścieżka pliku.");
}

TEST(PlaylistReports, OnlyAReportWithSomethingInItIsWorthTelling) {
    EXPECT_FALSE(skipped(0, 0).worthTelling());
    EXPECT_TRUE(skipped(1, 0).worthTelling());
    EXPECT_TRUE(skipped(0, 1).worthTelling());
    EXPECT_TRUE(PlaylistReport::of("/m/a.pls", FileError::fromErrno(ENOENT)).worthTelling());
}

TEST(PlaylistReports, AFileThatCouldNotBeReadIsToldWithTheReason) {
    // The errno value is passed in directly, so no such folder has to exist where the test runs.
    EXPECT_EQ(told(PlaylistReport::of("/m/lista.pls", FileError::fromErrno(EISDIR))),
              "Nie udało się wczytać playlisty „/m/lista.pls”: to jest folder, nie plik.");
}

TEST(DropReports, WhatADropLeftOutIsToldInOneSentenceWithEachCountInItsForm) {
    // The counts are, in order, web addresses, files of other types, unreadable entries and files
    // that do not look like a playlist. A zero count drops its part.
    EXPECT_EQ(Messages::dropLeftOut(0, 1, 0, 0, false).toStdString(),
              "Z upuszczonych plików pominięto 1 plik, który nie jest plikiem dźwiękowym, filmem "
              "ani playlistą.");
    // The words after the number follow it as well: 1 gives "plik, który nie jest", 22 gives
    // "pliki, które nie są" and 5 gives "plików". The flag adds the last part, which has no count.
    EXPECT_EQ(Messages::dropLeftOut(2, 22, 5, 2, true).toStdString(),
              "Z upuszczonych plików pominięto 2 adresy, które nie są plikami na tym komputerze "
              "(np. adresy internetowe); 22 pliki, które nie są plikami dźwiękowymi, "
              "filmami ani playlistami; 5 plików lub folderów, których nie da się odczytać; "
              "2 pliki, które nie wyglądają na playlistę; resztę zawartości folderów, bo jest jej "
              "zbyt wiele.");
    EXPECT_EQ(Messages::dropLeftOut(0, 0, 1, 12, false).toStdString(),
              "Z upuszczonych plików pominięto 1 plik lub folder, którego nie da się odczytać; "
              "12 plików, które nie wyglądają na playlistę.");
}

TEST(FileErrors, EachReasonIsToldInPolish) {
    struct Case {
        FileError error;
        const char* text;
    };
    // A reason given outright decides the text even beside an errno value: EACCES alone reads
    // "brak uprawnień", but with ReadOnlyFile or NotWritable it is told more exactly. A kept copy
    // adds its own part after the reason, with its path.
    const Case cases[] = {
        {FileError::fromErrno(ENOTDIR), "część ścieżki nie jest folderem"},
        {FileError::fromErrno(ENOMEM), "brak pamięci"},
        {FileError(FileError::Reason::NotRegularFile), "to nie jest zwykły plik"},
        {FileError(FileError::Reason::ReadOnlyFile, EACCES), "plik jest tylko do odczytu"},
        {FileError(FileError::Reason::NotWritable, EACCES), "brak uprawnień do zapisu tego pliku"},
        {FileError::fromErrno(EFBIG).withKeptCopy("/m/.lista.pls.abc"),
         "plik byłby za duży; poprzednia zawartość pliku została zachowana w pliku "
         "„/m/.lista.pls.abc” obok niego"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Messages::fileError(c.error).toStdString(), c.text) << c.error.what();
}

TEST(FileErrors, AFailedSaveNamesThePathWithItsLineBreaksShown) {
    // The line break inside the path is shown as a visible sign, so the message stays on one line.
    EXPECT_EQ(Messages::playlistNotSaved("/m/dwa\nwiersze.pls", FileError::fromErrno(EACCES))
                  .toStdString(),
              "Nie udało się zapisać playlisty „/m/dwa↵wiersze.pls”: brak uprawnień.");
}

TEST(Terminal, ALineCarriesTheProgramsNameAndEndsTheLine) {
    EXPECT_EQ(Messages::terminalLine(QString::fromUtf8("Z playlisty „a” pominięto 2 pozycje.")),
              "odtwarzacz: Z playlisty „a” pominięto 2 pozycje.\n");
}

TEST(EngineFailures, EachReasonNamesTheModuleAndWhatIsWrong) {
    using Reason = EngineLoadFailure::Reason;
    const std::string module = "/usr/lib/odtwarzacz/libodtwarzacz-silnik.so";
    // Each failure holds the reason, the paths tried, a detail text, then the number found and the
    // number needed. With two paths the file name is said once and the folders are listed,
    // "/a/bin/.." being shortened to "/a"; with one path it is given whole. The byte count takes
    // its plural form too: 122 "bajty", 125 "bajtów".
    const struct {
        EngineLoadFailure failure;
        std::string why;
    } cases[] = {
        {{Reason::NoModule,
          {"/a/lib/libodtwarzacz-silnik.so", "/a/bin/../libodtwarzacz-silnik.so"},
          {},
          0,
          0},
         "nie ma pliku libodtwarzacz-silnik.so w /a/lib ani w /a"},
        {{Reason::NoModule, {module}, {}, 0, 0}, "nie ma pliku " + module},
        {{Reason::NotLoadable, {module}, "invalid ELF header", 0, 0},
         module + " nie daje się wczytać (invalid ELF header)"},
        {{Reason::NotOurs, {module}, {}, 0, 0}, module + " nie jest silnikiem tego odtwarzacza"},
        {{Reason::OtherVersion, {module}, {}, 7, 9},
         module + " pochodzi z innej wersji odtwarzacza (wersja silnika 7, potrzebna 9)"},
        {{Reason::OtherTableSize, {module}, {}, 122, 136},
         module + " pochodzi z innej wersji odtwarzacza (tablica funkcji ma 122 bajty, potrzeba "
                  "136)"},
        {{Reason::OtherTableSize, {module}, {}, 125, 136},
         module + " pochodzi z innej wersji odtwarzacza (tablica funkcji ma 125 bajtów, potrzeba "
                  "136)"},
        {{Reason::MissingFunction, {module}, "Play", 0, 0}, module + " nie ma funkcji Play"},
        {{Reason::Ended, {}, {}, 0, 0}, "silnik zakończył pracę"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Messages::engineNotLoaded(c.failure).toStdString(),
                  "Nie udało się wczytać silnika odtwarzania: " + c.why +
                      ". Odtwarzacz nie odtworzy żadnego pliku ani nie odczyta długości plików.");
    }
}

} // namespace
