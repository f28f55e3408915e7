#!/usr/bin/env bash
# The real program on a virtual display (run it through tests/support/virtual_display.sh), used as
# a person would: three files given on the command line, the playlist window shown with "Lista",
# Ctrl+F, a filter typed without Polish letters for a file named with them, Enter to play the
# one match, a screenshot of the filtered list, and Ctrl+Q. The state the program leaves names
# the match as the current entry.
set -euo pipefail
program=${1:?program}
screenshots=${2:?folder for screenshots}
fixtures=${3:?fixture folder}

: "${DISPLAY:?run through tests/support/virtual_display.sh}"
mkdir -p "$screenshots"
source "$(dirname "$0")/windows.sh"
become_own_user # nothing of the user's comes in or is touched
music=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$home" "$music"' EXIT

fail() {
    echo "FAIL: $*" >&2
    import -window root "$screenshots/find-failure.png" 2>/dev/null || true
    exit 1
}

cp "$fixtures/long.mp3" "$music/long.mp3"
cp "$fixtures/long-tagged.mp3" "$music/Żółw – Łódź nocą.mp3"
cp "$fixtures/blip.wav" "$music/blip.wav"

"$program" --dodaj "$music/long.mp3" "$music/Żółw – Łódź nocą.mp3" "$music/blip.wav" &
pid=$!

main=$(wait_for_window "Odtwarzacz - MCI") || fail "the main window did not appear"
height=$(xdotool getwindowgeometry --shell "$main" | sed -n 's/^HEIGHT=//p')
xdotool mousemove --window "$main" 45 $((140 + height - 162)) click 1 # Lista
playlist=$(wait_for_window "Lista odtwarzania") || fail "Lista did not show the playlist window"

xdotool windowfocus --sync "$playlist"
xdotool key ctrl+f
xdotool type --delay 20 "zolw lodz"
xdotool key Return
sleep 0.5
import -window "$playlist" "$screenshots/find.png"

xdotool windowfocus --sync "$main"
xdotool key ctrl+q
# Saving the state and letting go of the engine take a while on a loaded machine.
within 600 program_ended || fail "Ctrl+Q did not end the program"
wait "$pid" || fail "the program ended with an error"
pid=""

state="$XDG_CONFIG_HOME/odtwarzacz/state"
[ -f "$state" ] || fail "no state left in $state"
grep -qx "current 1" "$state" || fail "Enter did not play the match: $(grep current "$state")"
[ "$(grep -c '^entry ' "$state")" -eq 3 ] || fail "the filter changed the list itself"
echo "find end to end: the match played, screenshot in $screenshots/find.png"
