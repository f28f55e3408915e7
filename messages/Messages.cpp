/*
 * Words what happened in the core as Polish text for the user. The public functions put whole
 * sentences together from clauses made by helpers: reasonOf feeds fileError, which feeds the
 * playlist and state messages, and whyNoEngine feeds engineNotLoaded. Clauses carry no full stop,
 * since the sentence around them adds it. Phrases with a number go through PolishPlurals::counted,
 * and paths are mostly shown through quoted. Nothing is stored between calls.
 */
#include "Messages.h"

#include "PolishPlurals.h"
#include "engine/TimeFormat.h"
#include "text/ErrnoText.h"
#include "text/MediaKinds.h"

#include <QStringList>
#include <QtGlobal>

#include <filesystem>
#include <utility>

namespace {

// QT_TRANSLATE_N_NOOP only marks the text for Qt's translation tools and leaves it as it is; the
// number comes in when the phrase is handed to PolishPlurals::counted. These phrases are objects
// of "pominięto", so they have neither a capital letter nor a full stop.
const char* const skippedUrls = QT_TRANSLATE_N_NOOP(
    "Messages", "%n pozycję(-e/-i) z adresem, który nie jest plikiem na tym komputerze (np. adres "
                "internetowy)");
const char* const skippedLongLines = QT_TRANSLATE_N_NOOP(
    "Messages", "%n pozycję(-e/-i) z wierszem dłuższym, niż może być ścieżka pliku");
const char* const tableBytes =
    QT_TRANSLATE_N_NOOP("Messages", "tablica funkcji ma %n bajt(-y/-ów)");

// "nie ma pliku X w A ani w B": the file's name once, then each folder it was looked for in.
QString noModuleIn(const std::vector<std::string>& places) {
    // A single place is shown as its whole path. Several are folded: "/opt/a/e.so" and
    // "/usr/lib/e.so" give "nie ma pliku e.so w /opt/a ani w /usr/lib".
    if (places.size() == 1)
        return QString::fromUtf8("nie ma pliku %1").arg(QString::fromStdString(places.front()));
    QStringList folders;
    // Normalising works on the text alone, without the disk: "/opt/bin/../lib/e.so" is reported as
    // "/opt/lib".
    for (const std::string& place : places)
        folders << QString::fromStdString(
            std::filesystem::path(place).lexically_normal().parent_path().string());
    // The name is taken from the first place only, so the places are expected to differ just in
    // their folders. An empty list must not reach front().
    const std::string file =
        places.empty() ? std::string() : std::filesystem::path(places.front()).filename().string();
    // Both texts go into one arg call, which fills the places in a single pass. With chained
    // calls, a "%2" inside a file name would be taken for a place to fill. The messages below that
    // insert a path and a reason rely on the same thing.
    return QString::fromUtf8("nie ma pliku %1 w %2")
        .arg(QString::fromStdString(file), folders.join(QString::fromUtf8(" ani w ")));
}
const char* const droppedNotLocal = QT_TRANSLATE_N_NOOP(
    "Messages", "%n adres(-y/-ów), który(-e) nie jest plikiem na tym komputerze (np. adres "
                "internetowy)");
const char* const droppedNotMedia = QT_TRANSLATE_N_NOOP(
    "Messages", "%n plik(-i/-ów), który(-e) nie jest plikiem dźwiękowym, filmem ani playlistą");
const char* const droppedUnreadable = QT_TRANSLATE_N_NOOP(
    "Messages", "%n plik(-i/-ów) lub folder(-y/-ów), których nie da się odczytać");
const char* const droppedDoubtful =
    QT_TRANSLATE_N_NOOP("Messages", "%n plik(-i/-ów), który(-e) nie wygląda(-ją) na playlistę");
// Unlike the phrases above, these two are whole sentences with their own full stop, and are
// returned as they come from PolishPlurals::counted.
const char* const removedMissing = QT_TRANSLATE_N_NOOP(
    "Messages", "Usunięto z listy %n pozycję(-e/-i), której(-ych) pliku(-ów) nie ma.");
const char* const removedDuplicates =
    QT_TRANSLATE_N_NOOP("Messages", "Usunięto z listy %n powtórzoną(-e/-ych) pozycję(-e/-i).");

QString reasonOf(const FileError& error) {
    // System leaves the switch to be worded from its error number below; the other reasons have a
    // wording of their own. Without a default, a compiler can warn when a new reason is not
    // handled.
    switch (error.reason()) {
    case FileError::Reason::System:
        break;
    case FileError::Reason::NotRegularFile:
        return QString::fromUtf8("to nie jest zwykły plik");
    case FileError::Reason::ReadOnlyFile:
        return QString::fromUtf8("plik jest tylko do odczytu");
    case FileError::Reason::NotWritable:
        return QString::fromUtf8("brak uprawnień do zapisu tego pliku");
    }
    return QString::fromStdString(ErrnoText::polish(error.code()));
}

} // namespace

QString Messages::quoted(const std::string& path) {
    QString shown = QString::fromStdString(path);
    // Each character is replaced by itself, so "\r\n" shows as two marks. The result is for
    // reading only: the original path cannot be had back from it.
    shown.replace(QLatin1Char('\r'), QStringLiteral("↵"))
        .replace(QLatin1Char('\n'), QStringLiteral("↵"));
    return QString::fromUtf8("„") + shown + QString::fromUtf8("”");
}

QString Messages::fileError(const FileError& error) {
    QString text = reasonOf(error);
    // The addition starts with a semicolon and ends without a full stop, so that the whole still
    // fits in the middle of a caller's sentence.
    if (!error.keptCopy().empty())
        text += QString::fromUtf8("; poprzednia zawartość pliku została zachowana w pliku %1 "
                                  "obok niego")
                    .arg(quoted(error.keptCopy()));
    return text;
}

QString Messages::playlistReport(const PlaylistReport& report) {
    // A failure hides the counts: for a playlist that was not read, only the reason is told.
    if (report.failure)
        return QString::fromUtf8("Nie udało się wczytać playlisty %1: %2.")
            .arg(quoted(report.path), fileError(*report.failure));
    // At least one of the skipped counts has to be above zero here, or the sentence would end with
    // nothing after "pominięto".
    return QString::fromUtf8("Z playlisty %1 pominięto %2.")
        .arg(quoted(report.path), skippedEntries(report));
}

QString Messages::skippedEntries(const PlaylistReport& report) {
    // Counts of zero are left out, so the separator appears only when both kinds were skipped.
    QStringList parts;
    if (report.skippedUrls > 0)
        parts << PolishPlurals::counted(skippedUrls, static_cast<long long>(report.skippedUrls));
    if (report.skippedLongLines > 0)
        parts << PolishPlurals::counted(skippedLongLines,
                                        static_cast<long long>(report.skippedLongLines));
    return parts.join(QStringLiteral("; "));
}

QString Messages::playlistNotSaved(const std::string& path, const FileError& error) {
    return QString::fromUtf8("Nie udało się zapisać playlisty %1: %2.")
        .arg(quoted(path), fileError(error));
}

QString Messages::stateNotSaved(const StateFile::FolderLook& folder, const FileError& error) {
    // The added sentence begins with a space because whyStateNotSaved ends with a full stop and no
    // space. stateRetryAtEnd shares the same beginning but follows it with a question.
    return whyStateNotSaved(folder, error) +
           QString::fromUtf8(" Zmiany będą zapisywane ponownie przy każdej następnej.");
}

QString Messages::whyStateNotSaved(const StateFile::FolderLook& folder, const FileError& error) {
    QString text = QString::fromUtf8("Nie udało się zapisać stanu odtwarzacza (listy, kolejki, "
                                     "głośności, miejsc okien) w folderze %1: %2.")
                       .arg(quoted(folder.folder), fileError(error));
    // The two notes do not depend on each other: either, both or neither may follow the main
    // sentence, each bringing its own leading space.
    if (folder.notAFolder)
        text += QString::fromUtf8(" W miejscu tego folderu jest plik.");
    if (!folder.foreignOwner.empty())
        text += QString::fromUtf8(" Folder należy do użytkownika %1, nie do Ciebie (czy "
                                  "odtwarzacz był kiedyś uruchomiony przez sudo?).")
                    .arg(quoted(folder.foreignOwner));
    return text;
}

QString Messages::stateUnlocked(const std::string& lockPath, int error) {
    // The error is a bare errno value, not a FileError, so it is worded directly and no kept copy
    // can be mentioned.
    return QString::fromUtf8("Nie udało się założyć blokady %1: %2. Stan odtwarzacza jest "
                             "zapisywany mimo to, ale drugi odtwarzacz uruchomiony obok może "
                             "zapisać go po swojemu.")
        .arg(quoted(lockPath), QString::fromStdString(ErrnoText::polish(error)));
}

QString Messages::stateRetryAtEnd(const StateFile::FolderLook& folder, const FileError& error) {
    // The text explains what the answer „Nie” does, so whatever shows it has to offer an answer
    // under that word.
    return whyStateNotSaved(folder, error) +
           QString::fromUtf8("\n\nSpróbować zapisać ponownie? „Nie” zamyka odtwarzacz bez "
                             "zapisania zmian.");
}

QString Messages::playlistPathUnsavable(const std::string& entryPath) {
    return QString::fromUtf8("Nie można zapisać playlisty: ścieżka %1 zawiera znak końca wiersza, "
                             "a w pliku playlisty każdy wiersz to jedna ścieżka.")
        .arg(quoted(entryPath));
}

QString Messages::doubtfulPlaylist(PlaylistFile::Doubt doubt) {
    // Anything but TooBig gets the sentence about binary data, None included, so the caller has to
    // rule None out first.
    if (doubt == PlaylistFile::Doubt::TooBig)
        return QString::fromUtf8("jest większy niż jakakolwiek playlista (ponad %1 MB) i pewnie "
                                 "nią nie jest")
            .arg(MediaKinds::largestPlaylist >> 20);
    return QString::fromUtf8("jest duży i zawiera dane binarne, a nie tekst, więc pewnie nie jest "
                             "playlistą");
}

QString Messages::readDoubtfulPlaylist(const std::string& path, PlaylistFile::Doubt doubt) {
    // The clause from doubtfulPlaylist begins with the verb „jest”, so it can follow the file's
    // name directly. Changing how it begins changes this question too.
    return QString::fromUtf8("Plik %1 %2. Wczytać go mimo to?")
        .arg(quoted(path), doubtfulPlaylist(doubt));
}

QString Messages::dropLeftOut(std::size_t notLocal, std::size_t notMedia, std::size_t unreadable,
                              std::size_t doubtfulPlaylists, bool cutShort) {
    QStringList parts;
    // The order here is the order in the sentence. Each phrase must stand beside its own count, as
    // the loop knows nothing else about them.
    const std::pair<const char*, std::size_t> counted[] = {{droppedNotLocal, notLocal},
                                                           {droppedNotMedia, notMedia},
                                                           {droppedUnreadable, unreadable},
                                                           {droppedDoubtful, doubtfulPlaylists}};
    for (const auto& [phrase, count] : counted)
        if (count > 0)
            parts << PolishPlurals::counted(phrase, static_cast<long long>(count));
    // How much was left unread is not known, so this part has no number. It comes last, as
    // „resztę” refers to what remains after the rest.
    if (cutShort)
        parts << QString::fromUtf8("resztę zawartości folderów, bo jest jej zbyt wiele");
    return QString::fromUtf8("Z upuszczonych plików pominięto %1.")
        .arg(parts.join(QStringLiteral("; ")));
}

QString Messages::listGaveUp() {
    return QString::fromUtf8("Nie udało się odtworzyć plików z listy: brakuje ich albo nie są "
                             "plikami dźwiękowymi ani filmami.");
}

QString Messages::missingRemoved(int count) {
    // The counted sentence says that something was removed, so zero needs a sentence of its own. A
    // negative count is treated as zero.
    if (count <= 0)
        return QString::fromUtf8("Na liście nie ma pozycji, których plików brakuje.");
    return PolishPlurals::counted(removedMissing, count);
}

QString Messages::duplicatesRemoved(int count) {
    if (count <= 0)
        return QString::fromUtf8("Na liście nie ma powtórzonych pozycji.");
    return PolishPlurals::counted(removedDuplicates, count);
}

QString Messages::repeatingOneEntry() {
    return QString::fromUtf8("Powtarzany jest bieżący utwór (wybrane na pulpicie). Kliknięcie "
                             "wyłącza powtarzanie.");
}

QString Messages::chosenFileMissing(const std::string& path) {
    return QString::fromUtf8("Nie można odtworzyć %1: nie ma już tego pliku. Został przeniesiony "
                             "albo usunięty.")
        .arg(quoted(path));
}

QString Messages::noSoundOutput() {
    return QString::fromUtf8("Bez dźwięku: nie działa serwer dźwięku (PulseAudio, PipeWire) i nie "
                             "ma urządzenia dźwiękowego.");
}

std::string Messages::terminalLine(const QString& text) {
    // The line break is included, so the caller writes the result as it is. toStdString gives
    // UTF-8.
    return "odtwarzacz: " + text.toStdString() + "\n";
}

QString Messages::engineNotLoaded(const EngineLoadFailure& failure) {
    // whyNoEngine returns a clause without a full stop; it sits between the colon and the full
    // stop of this sentence.
    return QString::fromUtf8("Nie udało się wczytać silnika odtwarzania: %1. Odtwarzacz nie "
                             "odtworzy żadnego pliku ani nie odczyta długości plików.")
        .arg(whyNoEngine(failure));
}

QString Messages::whyNoEngine(const EngineLoadFailure& failure) {
    using Reason = EngineLoadFailure::Reason;
    // The first place serves as the subject of most clauses below and carries its own space, so
    // they can be appended directly. With no places the clause starts at the verb.
    const QString module = failure.places.empty()
                               ? QString()
                               : QString::fromStdString(failure.places.front()) + QLatin1Char(' ');
    // What the detail holds depends on the reason: an explanation put in brackets for NotLoadable,
    // a function's name for NoEntryPoint and MissingFunction. The other reasons do not use it.
    const QString detail = QString::fromStdString(failure.detail);
    switch (failure.reason) {
    case Reason::NoModule:
        return noModuleIn(failure.places);
    case Reason::NotLoadable:
        return module + QString::fromUtf8("nie daje się wczytać (%1)").arg(detail);
    case Reason::NoEntryPoint:
    case Reason::MissingFunction:
        return module + QString::fromUtf8("nie ma funkcji %1").arg(detail);
    case Reason::NotOurs:
        return module + QString::fromUtf8("nie jest silnikiem tego odtwarzacza");
    // found and needed are versions here, but table sizes in the next case. Chaining arg is fine
    // for them, since a number cannot bring in a new "%2".
    case Reason::OtherVersion:
        return module + QString::fromUtf8("pochodzi z innej wersji odtwarzacza (wersja silnika "
                                          "%1, potrzebna %2)")
                            .arg(failure.found)
                            .arg(failure.needed);
    case Reason::OtherTableSize:
        return module +
               QString::fromUtf8("pochodzi z innej wersji odtwarzacza (%1, potrzeba %2)")
                   .arg(PolishPlurals::counted(tableBytes, static_cast<long long>(failure.found)))
                   .arg(failure.needed);
    // An engine that ended is worded without the module's path, by the return after the switch.
    // That return also covers a value outside the enumeration.
    case Reason::Ended:
        break;
    }
    return QString::fromUtf8("silnik zakończył pracę");
}

QString Messages::resumedFrom(std::int64_t positionMs) {
    // Whole division drops the part of a second: 83,999 ms is shown as 83 seconds.
    return QString::fromUtf8("(wznowiono od %1)")
        .arg(QString::fromStdString(formatSeconds(positionMs / 1000)));
}
