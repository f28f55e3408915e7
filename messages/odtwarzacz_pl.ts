<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL" sourcelanguage="pl_PL">
<context>
    <name>Messages</name>
    <message numerus="yes">
        <source>%n pozycję(-e/-i) z adresem, który nie jest plikiem na tym komputerze (np. adres internetowy)</source>
        <translation>
            <numerusform>%n pozycję z adresem, który nie jest plikiem na tym komputerze (np. adres internetowy)</numerusform>
            <numerusform>%n pozycje z adresem, który nie jest plikiem na tym komputerze (np. adres internetowy)</numerusform>
            <numerusform>%n pozycji z adresem, który nie jest plikiem na tym komputerze (np. adres internetowy)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n pozycję(-e/-i) z wierszem dłuższym, niż może być ścieżka pliku</source>
        <translation>
            <numerusform>%n pozycję z wierszem dłuższym, niż może być ścieżka pliku</numerusform>
            <numerusform>%n pozycje z wierszem dłuższym, niż może być ścieżka pliku</numerusform>
            <numerusform>%n pozycji z wierszem dłuższym, niż może być ścieżka pliku</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>tablica funkcji ma %n bajt(-y/-ów)</source>
        <translation>
            <numerusform>tablica funkcji ma %n bajt</numerusform>
            <numerusform>tablica funkcji ma %n bajty</numerusform>
            <numerusform>tablica funkcji ma %n bajtów</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n plik(-i/-ów), który(-e) nie jest plikiem dźwiękowym, filmem ani playlistą</source>
        <translation>
            <numerusform>%n plik, który nie jest plikiem dźwiękowym, filmem ani playlistą</numerusform>
            <numerusform>%n pliki, które nie są plikami dźwiękowymi, filmami ani playlistami</numerusform>
            <numerusform>%n plików, które nie są plikami dźwiękowymi, filmami ani playlistami</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n plik(-i/-ów) lub folder(-y/-ów), których nie da się odczytać</source>
        <translation>
            <numerusform>%n plik lub folder, którego nie da się odczytać</numerusform>
            <numerusform>%n pliki lub foldery, których nie da się odczytać</numerusform>
            <numerusform>%n plików lub folderów, których nie da się odczytać</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n plik(-i/-ów), który(-e) nie wygląda(-ją) na playlistę</source>
        <translation>
            <numerusform>%n plik, który nie wygląda na playlistę</numerusform>
            <numerusform>%n pliki, które nie wyglądają na playlistę</numerusform>
            <numerusform>%n plików, które nie wyglądają na playlistę</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n adres(-y/-ów), który(-e) nie jest plikiem na tym komputerze (np. adres internetowy)</source>
        <translation>
            <numerusform>%n adres, który nie jest plikiem na tym komputerze (np. adres internetowy)</numerusform>
            <numerusform>%n adresy, które nie są plikami na tym komputerze (np. adresy internetowe)</numerusform>
            <numerusform>%n adresów, które nie są plikami na tym komputerze (np. adresy internetowe)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Usunięto z listy %n pozycję(-e/-i), której(-ych) pliku(-ów) nie ma.</source>
        <translation>
            <numerusform>Usunięto z listy %n pozycję, której pliku nie ma.</numerusform>
            <numerusform>Usunięto z listy %n pozycje, których plików nie ma.</numerusform>
            <numerusform>Usunięto z listy %n pozycji, których plików nie ma.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Usunięto z listy %n powtórzoną(-e/-ych) pozycję(-e/-i).</source>
        <translation>
            <numerusform>Usunięto z listy %n powtórzoną pozycję.</numerusform>
            <numerusform>Usunięto z listy %n powtórzone pozycje.</numerusform>
            <numerusform>Usunięto z listy %n powtórzonych pozycji.</numerusform>
        </translation>
    </message>
</context>
</TS>
