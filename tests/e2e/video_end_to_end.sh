#!/usr/bin/env bash
# Plays videos on the real engine on a virtual desktop (run it through tests/support/virtual_display.sh) and
# checks, as a person watching would, that each video shows in its own window titled with the
# file's name, that sound files show none, and that every window keeps answering. The player is
# tests/e2e/video_harness.cpp, driven by keys; its title says what it does.
#   sequence  AVI, WMV, AVI by Enter, Next and on by themselves, then an MP3, then an MP3 with
#             a cover picture
#   close     full screen on and off, then the video window closed while playing: the player
#             stops and plays the next entry after
#   quit      the player quits while a video plays
set -euo pipefail
harness=${1:?harness program}
fixtures=${2:?fixture folder}
screenshots=${3:?folder for screenshots}
scenario=${4:?scenario: sequence, close or quit}
: "${DISPLAY:?run through tests/support/virtual_display.sh}"

name=$scenario
mkdir -p "$screenshots"
log=$(mktemp)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -f "$log"' EXIT
source "$(dirname "$0")/video_checks.sh"

title() { xdotool getwindowname "$main" 2>/dev/null; }
title_has() { [[ "$(title)" =~ $1 ]]; }

press() {
    xdotool windowactivate --sync "$main" 2>/dev/null || fail "the player window is gone"
    xdotool key "$1"
}

# The player's window answers: a key pressed now shows in its title.
answers() {
    local keys
    keys=$(title | sed -n 's/.*keys=\([0-9]*\).*/\1/p')
    [ -n "$keys" ] || fail "the player window has no title ($1)"
    press x
    within "$patience" title_has "keys=$((keys + 1)) " || fail "the player window stopped answering ($1)"
}

expect_video() {
    within "$patience" video_shown "$1" || fail "no window showed $1"
    expect_output
    answers "$1 showing"
}

start() {
    QT_LOGGING_RULES="odtwarzacz.video.debug=true" "$harness" "$@" >"$log" 2>&1 &
    pid=$!
    main=$(within "$patience" xdotool search --onlyvisible --name '^harness ') ||
        fail "the player window did not appear"
    main=$(echo "$main" | head -n 1)
}

sequence() {
    start "$fixtures/long.avi" "$fixtures/clip.wmv" "$fixtures/clip.avi" "$fixtures/tone.mp3" \
        "$fixtures/cover.mp3"
    press Return # as a double-click on the first entry
    expect_video long.avi
    press n
    expect_video clip.wmv
    within "$patience" title_has "playing 2\$" || fail "the WMV did not go on to the next entry"
    expect_video clip.avi
    within "$patience" title_has "playing 3\$" || fail "the AVI did not go on to the MP3"
    within "$patience" no_video || fail "the video window stayed over a sound file"
    answers "MP3 playing"
    # The cover picture of the last entry is never shown as video, at any moment.
    local now
    while now=$(title) && [[ ! "$now" =~ done ]]; do
        no_video || fail "a sound file opened a video window"
        [[ "$now" =~ playing\ (3|4)$ ]] || fail "the sound files did not play to their end: $now"
        sleep 0.1
    done
    answers "all played"
}

close() {
    start "$fixtures/long.avi" "$fixtures/clip.avi"
    press Return
    expect_video long.avi
    local video
    video=$(video_windows | head -n 1)
    xdotool windowactivate --sync "$video"
    xdotool key f
    within "$patience" full_screen "$video" || fail "F did not make the video full screen"
    xdotool key Escape
    within "$patience" windowed "$video" || fail "Esc did not leave full screen"
    xdotool mousemove --window "$video" 20 20 click --repeat 2 --delay 100 1
    within "$patience" full_screen "$video" || fail "a double-click did not make the video full screen"
    xdotool key Escape
    within "$patience" windowed "$video" || fail "Esc did not leave full screen"
    xdotool key alt+F4
    within "$patience" no_video || fail "Alt+F4 did not close the video window"
    within "$patience" title_has "stopped 0\$" || fail "closing the video did not stop the player"
    answers "video closed"
    press n
    expect_video clip.avi
    within "$patience" title_has "done" || fail "the next entry did not play to its end"
    answers "after the video closed"
}

quit() {
    start "$fixtures/long.avi"
    press Return
    expect_video long.avi
    press q
    within "$patience" bash -c "! kill -0 $pid 2>/dev/null" || fail "the player did not end on q"
    local status=0
    wait "$pid" || status=$?
    pid=""
    [ "$status" -eq 0 ] || fail "the player ended with status $status"
    grep -q "harness: the loop ended" "$log" || fail "the player did not end its loop"
}

"$scenario"
echo "video end to end ($scenario, ${ODTWARZACZ_DESKTOP:-}): passed"
