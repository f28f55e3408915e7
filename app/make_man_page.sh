#!/bin/sh
# Writes the manual page from what the program itself says with --pomoc and --wersja, so that the
# two never disagree: the usage line, the paragraphs before "Opcje:", and each option with its
# explanation.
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
} >"$output"
