#!/usr/bin/env python3
"""Writes tag_table.tsv: titles and artist names as music files carry them in their tags, each in
every encoding it was written in by people who had no UTF-8: Polish and Czech in UTF-8,
Windows-1250 and ISO 8859-2; German in those and Windows-1252; English in plain ASCII.

Each line: language, encoding, the bytes in hex, the text they stand for. The encoding detector's
test and its benchmark against uchardet read it:
    tests/text/make_tag_table.py > tests/text/tag_table.tsv
"""

import sys

POLISH = [
    "Dziwny jest ten świat",
    "Jolka, Jolka pamiętasz",
    "Przeżyj to sam",
    "Wehikuł czasu",
    "Zegarmistrz światła",
    "Mój jest ten kawałek podłogi",
    "Kocham cię, kochanie moje",
    "Chciałbym umrzeć z miłości",
    "Nie pytaj o Polskę",
    "Chłopaki nie płaczą",
    "Jesteś szalona",
    "Wszystko czego dziś chcę",
    "Ściernisko",
    "Baśka",
    "Kiedy byłem małym chłopcem",
    "Ruda tańczy jak szalona",
    "Jaką różą być",
    "Między ciszą a ciszą",
    "Czesław Niemen",
    "Tadeusz Woźniak",
    "Urszula Sipińska",
    "Stanisław Sojka",
    "Dżem",
    "Łąki Łan",
]

CZECH = [
    "Jožin z bažin",
    "Modlitba pro Martu",
    "Holubí dům",
    "Být stále mlád",
    "Slavíci z Madridu",
    "Severní vítr",
    "Ta naše písnička česká",
    "Těšínská",
    "Jasná zpráva",
    "Duhová víla",
    "Škoda lásky",
    "Proměny",
    "Karel Gott",
    "Marta Kubišová",
    "Jaromír Nohavica",
    "Hana Zagorová",
    "Helena Vondráčková",
    "Waldemar Matuška",
    "Čechomor",
    "Mňága a Žďorp",
]

GERMAN = [
    "Männer",
    "Herbert Grönemeyer",
    "Die Ärzte",
    "Über sieben Brücken musst du gehn",
    "Udo Jürgens",
    "Müssen nur wollen",
    "Marius Müller-Westernhagen",
    "Blümchen",
    "Weiße Rosen aus Athen",
    "Tränen lügen nicht",
    "Rote Lippen soll man küssen",
    "Fußball ist unser Leben",
]

ENGLISH = [
    "Bohemian Rhapsody",
    "Queen",
    "Hotel California",
    "Eagles",
    "Stairway to Heaven",
    "Led Zeppelin",
    "Smells Like Teen Spirit",
    "Nirvana",
    "Wish You Were Here",
    "Pink Floyd",
    "Hey Jude",
    "The Beatles",
    "Like a Rolling Stone",
    "Bob Dylan",
    "Billie Jean",
    "Michael Jackson",
    "Sweet Child O' Mine",
    "Guns N' Roses",
    "Born to Run",
    "Bruce Springsteen",
]

# Python's codec for each encoding, under the name the player gives it.
CODECS = {
    "utf-8": "utf-8",
    "windows-1250": "cp1250",
    "iso-8859-2": "iso8859_2",
    "windows-1252": "cp1252",
}

CENTRAL = ["utf-8", "windows-1250", "iso-8859-2"]
ALL_EIGHT_BIT = CENTRAL + ["windows-1252"]
GROUPS = [
    ("polish", POLISH, CENTRAL),
    ("czech", CZECH, CENTRAL),
    ("german", GERMAN, ALL_EIGHT_BIT),
    ("english", ENGLISH, ["ascii"]),
]


def main():
    out = sys.stdout
    out.write("# Made by make_tag_table.py: language, encoding, bytes in hex, text.\n")
    for language, texts, encodings in GROUPS:
        for text in texts:
            for encoding in encodings:
                data = text.encode(CODECS.get(encoding, encoding))
                out.write(f"{language}\t{encoding}\t{data.hex()}\t{text}\n")


if __name__ == "__main__":
    main()
