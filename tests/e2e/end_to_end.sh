#!/usr/bin/env bash
# Starts the real program on a virtual display (run it through tests/support/virtual_display.sh)
# and uses it as a person would: both windows with their captions, the class and icon taskbars go
# by, a file opened through Ctrl+O and played, the playlist window shown and hidden with "Lista",
# a screenshot of each window, and Ctrl+Q to end it.
set -euo pipefail
program=${1:?program}
screenshots=${2:?folder for screenshots}
fixtures=${3:?fixture folder}

: "${DISPLAY:?run through tests/support/virtual_display.sh}"
mkdir -p "$screenshots"
source "$(dirname "$0")/windows.sh"
become_own_user # the player starts empty and never touches the user's own state or covers
trap 'rm -rf "$home"' EXIT

fail() {
    echo "FAIL: $*" >&2
    import -window root "$screenshots/failure.png" 2>/dev/null || true
    kill "$pid" 2>/dev/null || true
    exit 1
}

# Clicks at a point of the main window's client area (below its menu bar).
click_main() {
    local height menu
    height=$(xdotool getwindowgeometry --shell "$main" | sed -n 's/^HEIGHT=//p')
    menu=$((height - 162))
    xdotool mousemove --window "$main" "$1" $(($2 + menu)) click 1
    sleep 0.3
}

"$program" &
pid=$!

main=$(wait_for_window "Odtwarzacz - MCI") || fail "the main window did not appear"
[ -z "$(visible_window "Lista odtwarzania")" ] || fail "the playlist window showed at start"

# Taskbars find the desktop entry by the window's class, and show the window's own icon.
entry=$(dirname "$0")/../../desktop/io.github.zelwarin.Odtwarzacz.desktop
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$wm_class" ] || fail "the desktop entry names no StartupWMClass"
class=$(xprop -id "$main" WM_CLASS)
[[ "$class" == *"\"$wm_class\"" ]] || fail "the window's class is not the desktop entry's: $class"
icon=$(xprop -id "$main" _NET_WM_ICON)
[[ "$icon" == *"Icon ("* ]] || fail "the main window has no icon of its own"

open_with_dialog "$main" "$fixtures/long-tagged.mp3" || fail "the file dialog did not take the file"

click_main 45 76      # Odtwarzaj
sleep 2.2             # the seek bar follows playback

click_main 45 140     # Lista
playlist=$(wait_for_window "Lista odtwarzania") || fail "Lista did not show the playlist window"
sleep 0.5
import -window "$main" "$screenshots/player.png"
import -window "$playlist" "$screenshots/playlist.png"

# The song's cover (blue, inside the file) shows small above the line of what plays.
height=$(xdotool getwindowgeometry --shell "$main" | sed -n 's/^HEIGHT=//p')
cover=$(convert "$screenshots/player.png" -crop "24x24+414+$((97 + height - 162))" -resize 1x1\! \
    -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:)
read -r red green blue <<<"$cover"
[ "$blue" -gt 200 ] && [ "$red" -lt 60 ] && [ "$green" -lt 60 ] ||
    fail "no cover in the main window (its place has the colour $cover)"

click_main 45 140
wait_until_hidden "Lista odtwarzania" || fail "Lista did not hide the playlist window"

xdotool windowfocus --sync "$main"
xdotool key ctrl+q
# Saving the state and letting go of the engine take a while on a loaded machine.
within 600 program_ended || fail "Ctrl+Q did not end the program"
wait "$pid" || fail "the program ended with an error"
echo "end to end: both windows shown, screenshots in $screenshots"
