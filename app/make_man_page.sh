#!/bin/sh
# Writes the manual page from what the program itself says with --pomoc and --wersja, so that the
# two never disagree: the usage line, the paragraphs before "Opcje:", each option with its
# explanation and each key of the windows with what it does; then the files the player keeps and
# a few examples.
#   make_man_page.sh PROGRAM OUTPUT
set -eu
program=$1
output=$2

help=$("$program" --pomoc)
version=$("$program" --wersja)

# troff: a backslash is written doubled, a hyphen as \-, and no line may begin with a dot.
escape() { sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^[.']/\\\\\\&&/"; }

{
    printf '.TH ODTWARZACZ 1 "" "%s" "Polecenia użytkownika"\n' "$version"
    printf '.SH NAZWA\nodtwarzacz \\- odtwarzacz muzyki i filmów z polskim interfejsem\n'
    printf '.SH SKŁADNIA\n'
    printf '%s\n' "$help" | sed -n '1s/^Użycie: //p' | escape
    printf '.SH OPIS\n'
    printf '%s\n' "$help" | sed -n '2,/^Opcje:$/p' | sed '$d' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' |
        escape | sed 's/^$/.PP/'
    printf '.SH OPCJE\n'
    printf '%s\n' "$help" | sed -n '/^Opcje:$/,$p' | sed '1d' |
        sed -n 's/^  \(-[^ ]*\(, -[^ ]*\)*\) \{2,\}\(.*\)$/\1\t\3/p' |
        while IFS="$(printf '\t')" read -r names text; do
            printf '.TP\n'
            printf '%s\n' "$names" | escape | sed 's/^/.B /'
            printf '%s\n' "$text" | escape
        done
    printf '.SH KLAWISZE\n'
    printf '%s\n' "$help" | sed -n '/^Klawisze/,$p' | sed '1d' | sed -n 's/^  \(.*\) – \(.*\)$/\1\t\2/p' |
        while IFS="$(printf '\t')" read -r keys text; do
            printf '.TP\n'
            printf '%s\n' "$keys" | escape | sed 's/^/.B /'
            printf '%s\n' "$text" | escape
        done
    cat <<'EOF_FILES'
.SH PLIKI
.TP
.I $XDG_CONFIG_HOME/odtwarzacz/state
(zwykle \fI~/.config/odtwarzacz/state\fP) stan odtwarzacza: lista odtwarzania, bieżąca pozycja,
głośność, tryb, położenie okien, kolejka i wybory z menu \fBPlik\fP.
.TP
.I $XDG_CACHE_HOME/odtwarzacz/pliki.sqlite
(zwykle \fI~/.cache/odtwarzacz/pliki.sqlite\fP) to, co odczytano z plików: długości, tagi
i miejsca, w których zostawiono długie pliki. To tylko pamięć podręczna: po jej usunięciu pliki
są czytane na nowo.
.TP
.I $XDG_RUNTIME_DIR/odtwarzacz.socket
gniazdo, przez które kolejne uruchomienia przekazują pliki działającemu odtwarzaczowi (bez
\fBXDG_RUNTIME_DIR\fP: \fI/tmp/odtwarzacz\-UID/\fP).
.SH PRZYKŁADY
.TP
.B odtwarzacz piosenka.mp3 film.avi
dodaje oba pliki do listy i odtwarza pierwszy.
.TP
.B odtwarzacz \-\-dodaj *.mp3
tylko dodaje pliki do listy; to, co gra, gra dalej.
.TP
.B odtwarzacz ~/Muzyka/Album
dodaje pliki muzyczne i filmy z folderu i jego podfolderów.
.TP
.B odtwarzacz lista.pls
dodaje pozycje playlisty i odtwarza pierwszą.
.TP
.B odtwarzacz \-\-kodowanie=windows\-1250
od teraz czyta 8\-bitowy tekst tagów jako Windows\-1250, także w już działającym odtwarzaczu.
EOF_FILES
} >"$output"
