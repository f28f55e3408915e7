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
</context>
</TS>
