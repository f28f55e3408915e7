#!/usr/bin/env bash
# The real program with videos on a virtual desktop (run it through tests/support/virtual_display.sh), used as
# a person would: four files opened with Ctrl+O, the first played by a double-click on the
# playlist, the next by Next and the rest on their own (AVI, WMV, AVI, MP3); then the video window
# closed while playing and the next entry played; then Ctrl+Q while a video plays. The main
# window must answer all along: its Lista button still shows and hides the playlist window.
set -euo pipefail
program=${1:?program}
fixtures=${2:?fixture folder}
screenshots=${3:?folder for screenshots}
: "${DISPLAY:?run through tests/support/virtual_display.sh}"

name=program
mkdir -p "$screenshots"
log=$(mktemp)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$log" "${home:-}"' EXIT
source "$(dirname "$0")/video_checks.sh"

shown() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
is_shown() { [ -n "$(shown "$1")" ]; }
is_hidden() { [ -z "$(shown "$1")" ]; }

# Clicks at a point of the main window's client area (below its menu bar).
click_main() {
    local height
    height=$(xdotool getwindowgeometry --shell "$main" | sed -n 's/^HEIGHT=//p')
    xdotool mousemove --window "$main" "$1" $(($2 + height - 162)) click "${3:-1}"
}

lista() { click_main 45 140; }
next() { click_main 221 76; }

# The main window answers: Lista hides the playlist window and shows it again.
answers() {
    lista
    within "$patience" is_hidden "Lista odtwarzania" || fail "the main window stopped answering ($1)"
    lista
    within "$patience" is_shown "Lista odtwarzania" || fail "the main window stopped answering ($1)"
}

# Plays the first entry by a double-click on its row (below the find field and the header).
play_first() {
    local playlist
    playlist=$(shown "Lista odtwarzania")
    xdotool windowactivate --sync "$playlist"
    xdotool mousemove --window "$playlist" 60 56 click --repeat 2 --delay 80 1
}

expect_video() {
    within "$patience" video_shown "$1" || fail "no window showed $1"
    expect_output
    answers "$1 showing"
}

become_own_user
QT_LOGGING_RULES="odtwarzacz.video.debug=true" "$program" >"$log" 2>&1 &
pid=$!
main=$(within "$patience" shown "Odtwarzacz - MCI") || fail "the main window did not appear"
for file in long.avi clip.wmv clip.avi tone.mp3; do
    open_with_dialog "$main" "$fixtures/$file" || fail "the file dialog did not take $file"
done
lista
within "$patience" is_shown "Lista odtwarzania" || fail "Lista did not show the playlist window"

play_first
expect_video long.avi
next
expect_video clip.wmv
expect_video clip.avi
within "$patience" no_video || fail "the video window stayed over the MP3"
answers "MP3 playing"

play_first
expect_video long.avi
xdotool windowactivate --sync "$(video_windows | head -n 1)"
xdotool key alt+F4
within "$patience" no_video || fail "Alt+F4 did not close the video window"
answers "video closed"
next
expect_video clip.wmv

play_first
expect_video long.avi
import -window root "$screenshots/video-${ODTWARZACZ_DESKTOP:-}-program.png"
xdotool windowactivate --sync "$main"
xdotool key ctrl+q
within "$patience" bash -c "! kill -0 $pid 2>/dev/null" || fail "Ctrl+Q did not end the program"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "video end to end (program, ${ODTWARZACZ_DESKTOP:-}): passed"
