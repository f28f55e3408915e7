/*
 * Turns a system error number into a Polish phrase through one table, which is built on first use
 * and stays constant. polish() looks the number up and falls back to a phrase that carries the
 * number itself, so it has text for any int. whyNotFound() first tries two phrases of its own and
 * hands the rest to polish(), so a new row in the table reaches both. Neither reads errno: the
 * caller passes the number and has to take it before another call overwrites errno.
 */
#include "ErrnoText.h"

#include <cerrno>
#include <unordered_map>

namespace {

// The errors that reading, writing, renaming and listing local files can meet, and a few that
// a broken or remote file system reports for them.
const std::unordered_map<int, const char*>& texts() {
    // A local static is built once, on the first call, and C++ makes other threads wait until that
    // is done. The keys are the macros, because the numbers differ between systems; names such as
    // EUCLEAN, ERFKILL and EHWPOISON belong to Linux, and the table does not compile where cerrno
    // lacks them. Two macros can share one value, as EWOULDBLOCK does with EAGAIN on Linux: only
    // one of two such rows would be kept, without a warning.
    static const std::unordered_map<int, const char*> known = {
        {EPERM, "operacja niedozwolona"},
        {ENOENT, "nie ma takiego pliku ani folderu"},
        {ESRCH, "nie ma takiego procesu"},
        {EINTR, "operacja została przerwana"},
        {EIO, "błąd odczytu lub zapisu dysku"},
        {ENXIO, "nie ma takiego urządzenia ani adresu"},
        {E2BIG, "za długa lista argumentów"},
        {ENOEXEC, "to nie jest program, który da się uruchomić"},
        {EBADF, "nieprawidłowy deskryptor pliku"},
        {ECHILD, "brak procesów potomnych"},
        {EAGAIN, "zasób jest chwilowo niedostępny, spróbuj ponownie"},
        {ENOMEM, "brak pamięci"},
        {EACCES, "brak uprawnień"},
        {EFAULT, "nieprawidłowy adres w pamięci"},
        {ENOTBLK, "to nie jest urządzenie blokowe"},
        {EBUSY, "urządzenie lub zasób jest zajęty"},
        {EEXIST, "plik już istnieje"},
        {EXDEV, "nie można przenieść pliku między różnymi dyskami"},
        {ENODEV, "nie ma takiego urządzenia"},
        {ENOTDIR, "część ścieżki nie jest folderem"},
        {EISDIR, "to jest folder, nie plik"},
        {EINVAL, "nieprawidłowy argument"},
        {ENFILE, "w systemie otwarto już za dużo plików"},
        {EMFILE, "program ma otwartych za dużo plików"},
        {ENOTTY, "nieodpowiednia operacja dla tego urządzenia"},
        {ETXTBSY, "plik jest właśnie używany jako program"},
        {EFBIG, "plik byłby za duży"},
        {ENOSPC, "brak miejsca na dysku"},
        {ESPIPE, "w tym pliku nie można zmienić pozycji"},
        {EROFS, "dysk jest tylko do odczytu"},
        {EMLINK, "za dużo dowiązań do pliku"},
        {EPIPE, "połączenie zostało przerwane"},
        {EDOM, "argument spoza dziedziny funkcji"},
        {ERANGE, "wynik spoza zakresu"},
        {EDEADLK, "groziło zakleszczenie przy blokowaniu zasobu"},
        {ENAMETOOLONG, "nazwa pliku jest za długa"},
        {ENOLCK, "brak wolnych blokad plików"},
        {ENOSYS, "ta funkcja nie jest dostępna w systemie"},
        {ENOTEMPTY, "folder nie jest pusty"},
        {ELOOP, "za dużo dowiązań symbolicznych po drodze (może zapętlonych)"},
        {ENOMSG, "brak komunikatu żądanego rodzaju"},
        {EIDRM, "identyfikator został usunięty"},
        {ENOSTR, "urządzenie nie jest strumieniem"},
        {ENODATA, "brak danych"},
        {ETIME, "upłynął czas oczekiwania"},
        {ENOSR, "brak zasobów strumieni"},
        {EREMOTE, "obiekt jest zdalny"},
        {ENOLINK, "połączenie zostało zerwane"},
        {EPROTO, "błąd protokołu"},
        {EMULTIHOP, "próba połączenia przez wiele węzłów"},
        {EBADMSG, "nieprawidłowy komunikat"},
        {EOVERFLOW, "wartość jest za duża dla swojego typu"},
        {EILSEQ, "nieprawidłowy lub niepełny znak wielobajtowy"},
        {EUSERS, "za dużo użytkowników"},
        {ENOTSOCK, "to nie jest gniazdo"},
        {EDESTADDRREQ, "wymagany jest adres docelowy"},
        {EMSGSIZE, "za długi komunikat"},
        {EPROTOTYPE, "nieodpowiedni rodzaj protokołu dla gniazda"},
        {ENOPROTOOPT, "protokół nie jest dostępny"},
        {EPROTONOSUPPORT, "protokół nie jest obsługiwany"},
        {EOPNOTSUPP, "ta operacja nie jest obsługiwana"},
        {EAFNOSUPPORT, "rodzina adresów nie jest obsługiwana"},
        {EADDRINUSE, "adres jest już używany"},
        {EADDRNOTAVAIL, "adres jest niedostępny"},
        {ENETDOWN, "sieć nie działa"},
        {ENETUNREACH, "sieć jest nieosiągalna"},
        {ENETRESET, "sieć zerwała połączenie"},
        {ECONNABORTED, "połączenie zostało przerwane"},
        {ECONNRESET, "połączenie zostało zerwane przez drugą stronę"},
        {ENOBUFS, "brak miejsca w buforach"},
        {EISCONN, "gniazdo jest już połączone"},
        {ENOTCONN, "brak połączenia"},
        {ESHUTDOWN, "połączenie zostało zamknięte"},
        {ETOOMANYREFS, "za dużo odwołań"},
        {ETIMEDOUT, "upłynął czas oczekiwania na połączenie"},
        {ECONNREFUSED, "połączenie zostało odrzucone"},
        {EHOSTDOWN, "komputer docelowy nie działa"},
        {EHOSTUNREACH, "komputer docelowy jest nieosiągalny"},
        {EALREADY, "operacja już trwa"},
        {EINPROGRESS, "operacja jest w toku"},
        {ESTALE, "plik na dysku sieciowym jest już nieaktualny"},
        {EUCLEAN, "system plików jest uszkodzony"},
        {EDQUOT, "przekroczono przydział miejsca na dysku"},
        {ENOMEDIUM, "brak nośnika w napędzie"},
        {EMEDIUMTYPE, "nieodpowiedni rodzaj nośnika"},
        {ECANCELED, "operacja została anulowana"},
        {ENOKEY, "brak wymaganego klucza"},
        {EKEYEXPIRED, "klucz stracił ważność"},
        {EKEYREVOKED, "klucz został unieważniony"},
        {EKEYREJECTED, "klucz został odrzucony"},
        {EOWNERDEAD, "właściciel blokady zakończył działanie"},
        {ENOTRECOVERABLE, "stanu nie da się przywrócić"},
        {ERFKILL, "urządzenie radiowe jest wyłączone"},
        {EHWPOISON, "uszkodzona strona pamięci"},
        {EREMOTEIO, "błąd odczytu lub zapisu na zdalnym urządzeniu"},
        {ENOTUNIQ, "nazwa w sieci nie jest jednoznaczna"},
        {EBADFD, "deskryptor pliku w złym stanie"},
        {ECOMM, "błąd komunikacji przy wysyłaniu"},
        {ENONET, "komputer nie jest w sieci"},
        {ENOPKG, "brak potrzebnego pakietu"},
        {ESTRPIPE, "błąd potoku strumienia"},
        {EBADE, "nieprawidłowa wymiana"},
        {EBADR, "nieprawidłowy deskryptor żądania"},
        {EXFULL, "wymiana jest pełna"},
        {ENOANO, "brak anody"},
        {EBADRQC, "nieprawidłowy kod żądania"},
        {EBADSLT, "nieprawidłowe miejsce"},
        {EBFONT, "nieprawidłowy format pliku czcionki"},
        {ECHRNG, "numer kanału poza zakresem"},
        {EL2NSYNC, "poziom 2 nie jest zsynchronizowany"},
        {EL3HLT, "poziom 3 zatrzymany"},
        {EL3RST, "poziom 3 wyzerowany"},
        {ELNRNG, "numer łącza poza zakresem"},
        {EUNATCH, "sterownik protokołu nie jest dołączony"},
        {ENOCSI, "brak struktury CSI"},
        {EL2HLT, "poziom 2 zatrzymany"},
        {EADV, "błąd ogłoszenia"},
        {ESRMNT, "błąd srmount"},
        {EDOTDOT, "błąd specyficzny dla RFS"},
        {ELIBACC, "brak dostępu do potrzebnej biblioteki współdzielonej"},
        {ELIBBAD, "biblioteka współdzielona jest uszkodzona"},
        {ELIBSCN, "uszkodzona sekcja .lib w programie"},
        {ELIBMAX, "próba dołączenia zbyt wielu bibliotek współdzielonych"},
        {ELIBEXEC, "nie można bezpośrednio uruchomić biblioteki współdzielonej"},
        {ERESTART, "przerwane wywołanie systemowe powinno zostać powtórzone"},
        {ESOCKTNOSUPPORT, "rodzaj gniazda nie jest obsługiwany"},
        {EPFNOSUPPORT, "rodzina protokołów nie jest obsługiwana"},
        {ENOTNAM, "to nie jest plik nazwany typu XENIX"},
        {ENAVAIL, "brak dostępnych semaforów XENIX"},
        {EISNAM, "to jest plik nazwany"},
    };
    // The reference stays valid until the program exits, so an iterator from one call can still be
    // used after the next.
    return known;
}

} // namespace

std::string ErrnoText::polish(int error) {
    // find() adds no row for an unknown number. ENOSPC leads to "brak miejsca na dysku"; 0, which
    // stands for no error, has no row and gives end().
    const auto found = texts().find(error);
    // Both calls must reach the same map, because iterators of two different maps may not be
    // compared. Were texts() to return a copy, found would also point into a map already
    // destroyed.
    if (found != texts().end())
        return found->second;
    // The number is all that is known here, so it goes into the text: 9999 gives "błąd systemu nr
    // 9999". The sign counts too: a negated error such as -ENOENT misses its row and ends up here.
    return "błąd systemu nr " + std::to_string(error);
}

std::string ErrnoText::whyNotFound(int error) {
    switch (error) {
    case ENOENT:
        return "nie ma takiego pliku";
    // On POSIX systems, looking a file up needs search permission on the folders in its path and
    // none on the file itself, so EACCES is put down to a folder. Opening a file can fail with
    // EACCES over the file's own permissions, so errors from that belong in polish().
    case EACCES:
        return "brak dostępu do folderu, w którym leży";
    default:
        return polish(error);
    }
}
