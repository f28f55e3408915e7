#!/usr/bin/env bash
# The real program with videos on any kind of desktop: Qt on its wayland platform on a headless
# Weston, where Qt draws the title bars (through tests/support/wayland_display.sh), or on a
# headless sway, which draws them itself (tests/support/sway_display.sh); or a virtual X display
# with or without OpenGL (tests/support/virtual_display.sh). Driven as a person and the desktop
# drive it: files given to a second start (the single instance hands them over and plays the
# first), the "Lista" button clicked (but on sway, which has no pointer: F stands in for the
# double-click there), MPRIS asked what plays, the video window closed by the desktop.
#   1. An MP3 plays to its end, and nothing of a graphics driver is loaded for it (but on Weston).
#   2. An AVI plays in a window of its own, and the screen shows the test picture's colours;
#      a double-click makes it full screen, Esc leaves full screen, at the size it had before.
#   3. The desktop closes the video window while full screen: playback stops, the program
#      answers; (at the end) the next video comes in a window of the size it had before.
#   4. On X11, another client destroys the video window while it plays (xdotool windowclose):
#      playback stops, the program answers.
#   5. An MP3 plays to its end after it, with no video window. On Weston, the maximize button
#      of the main window's title bar leaves it as it is. The program ends when asked.
#   6. On X11 without OpenGL, the display goes away while a video plays: the program ends
#      without a crash, with the state saved as it stood.
set -euo pipefail
program=${1:?program}
fixtures=${2:?fixture folder}
screenshots=${3:?folder for screenshots}
desktop=${ODTWARZACZ_DESKTOP:?run through tests/support/wayland_display.sh, sway_display.sh or virtual_display.sh}

name=desktop
mkdir -p "$screenshots"
log=$(mktemp)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$log" "${home:-}"' EXIT
source "$(dirname "$0")/video_checks.sh"

# What the desktop shows and does, the same on both kinds.
if [ "$desktop" = wayland ]; then
    source "$(dirname "$0")/weston.sh"
    # TITLE X Y WIDTH HEIGHT FULL-SCREEN of a shown window, tab-separated.
    window_line() { control windows | awk -F '\t' -v title="$1" '$1 == title'; }
    is_shown() { [ -n "$(window_line "$1")" ]; }
    geometry() { window_line "$1" | cut -f 2-5 | tr '\t' ' '; }
    full_screen() { [ "$(window_line "$1" | cut -f 6)" = 1 ]; }
    # The window's frame is the program's own, drawn over the top of its surface.
    click() { control click "$2" "$3" "${4:-1}" "$1" >/dev/null; }
    key() { # evdev codes
        case $2 in f) control key 33 ;; Escape) control key 1 ;; esac >/dev/null
    }
    close_window() { [ "$(control close "$1")" = closed ] || fail "no window $1 to close"; }
    screenshot() {
        (cd "$home" && rm -f wayland-screenshot-*.png && weston-screenshooter >/dev/null 2>&1)
        mv "$home"/wayland-screenshot-*.png "$1"
    }
    # Lista sits this far above the bottom of the window, its frame included.
    lista_from_bottom=25
elif [ "$desktop" = sway ]; then
    # TITLE X Y WIDTH HEIGHT FULL-SCREEN ID of a shown window, tab-separated: where its content
    # is on the screen, below the title bar sway draws.
    window_line() {
        swaymsg -t get_tree | jq -r --arg title "$1" '.. | objects
            | select(.pid? and .name == $title)
            | [.name, .rect.x + .window_rect.x, .rect.y + .window_rect.y, .window_rect.width,
               .window_rect.height, .fullscreen_mode, .id] | @tsv'
    }
    is_shown() { [ -n "$(window_line "$1")" ]; }
    geometry() { window_line "$1" | cut -f 2-5 | tr '\t' ' '; }
    full_screen() { [ "$(window_line "$1" | cut -f 6)" = 1 ]; }
    to_window() { swaymsg "[con_id=$(window_line "$1" | cut -f 7)] $2" >/dev/null; }
    # The headless seat has a keyboard (sway_display.sh plugs one in) but no pointer: keys stand
    # in for clicks.
    click() { fail "no pointer on sway to click $1 with"; }
    key() { # through a virtual keyboard, to the window sway gives the keyboard
        to_window "$1" focus
        wtype -k "$2"
    }
    close_window() { to_window "$1" kill; }
    screenshot() { grim "$1"; }
    no_video() {
        ! swaymsg -t get_tree | jq -r '.. | objects | select(.pid?) | .name' | grep -q ' - Odtwarzacz$'
    }
else
    window_id() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
    is_shown() { [ -n "$(window_id "$1")" ]; }
    geometry() {
        local id
        id=$(window_id "$1")
        xdotool getwindowgeometry --shell "$id" |
            sed -n 's/^X=//p; s/^Y=//p; s/^WIDTH=//p; s/^HEIGHT=//p' | paste -sd ' '
    }
    full_screen() {
        local size
        size=$(geometry "$1" | cut -d ' ' -f 3-4 | tr ' ' x)
        [ "$size" = "$(xdotool getdisplaygeometry | tr ' ' x)" ]
    }
    click() {
        local id
        id=$(window_id "$1")
        xdotool windowactivate --sync "$id" 2>/dev/null || true
        xdotool mousemove --window "$id" "$2" "$3" click --repeat "${4:-1}" --delay 80 1
    }
    key() {
        xdotool windowactivate --sync "$(window_id "$1")" 2>/dev/null || true
        xdotool key "$2"
    }
    # The window manager's close, Alt+F4.
    close_window() { key "$1" alt+F4; }
    screenshot() { import -window root "$1"; }
    lista_from_bottom=22
fi
is_hidden() { ! is_shown "$1"; }
windowed() { ! full_screen "$1"; }
video_shown() { is_shown "$1 - Odtwarzacz"; }
if [ "$desktop" = wayland ]; then
    no_video() { ! control windows | cut -f 1 | grep -q ' - Odtwarzacz$'; }
fi

main="Odtwarzacz - MCI"
playlist="Lista odtwarzania"

lista() {
    local height
    height=$(geometry "$main" | cut -d ' ' -f 4)
    click "$main" 45 $((height - lista_from_bottom))
}

# The program answers: MPRIS tells what it does, and Lista hides the playlist window and shows
# it again.
mpris() {
    gdbus call --session --dest org.mpris.MediaPlayer2.odtwarzacz \
        --object-path /org/mpris/MediaPlayer2 --method org.freedesktop.DBus.Properties.Get \
        org.mpris.MediaPlayer2.Player "$1" 2>/dev/null
}
status_is() { [[ "$(mpris PlaybackStatus)" == *"'$1'"* ]]; }
answers() {
    mpris PlaybackStatus >/dev/null || fail "MPRIS did not answer ($1)"
    [ "$desktop" != sway ] || return 0 # Lista wants a click
    lista
    within "$patience" is_shown "$playlist" || fail "Lista did not show the playlist ($1)"
    lista
    within "$patience" is_hidden "$playlist" || fail "Lista did not hide the playlist ($1)"
}

# A second start: the running player takes the file and plays it.
play() {
    "$program" "$fixtures/$1" >>"$log" 2>&1 || fail "a second start did not hand $1 over"
    within "$patience" status_is Playing || fail "$1 did not play"
}

play_to_end() {
    play "$1"
    local shown=0
    while status_is Playing; do
        ! no_video && shown=1
        sleep 0.1
    done
    status_is Stopped || fail "$1 did not play to its end"
    [ "$shown" -eq 0 ] || fail "a window showed over $1"
}

# Nothing of an OpenGL driver: no LLVM (Mesa's software renderer), no DRI driver, no vendor
# library of glvnd. (glvnd's dispatch libraries, libGL.so.1, libGLX.so.0, libEGL.so.1, and
# Mesa's libgbm come with Qt and libmpv as they are linked, and hold no driver.) Where Qt 6.4
# draws the title bars on Wayland (Weston here, GNOME) it starts EGL for every window, a bare
# Qt window with a label too: nothing to check there.
expect_no_graphics_driver() {
    [ "$desktop" != wayland ] || return 0
    local loaded
    loaded=$(grep -oE '[^/ ]*(libLLVM|_dri\.so|libGLX_|libEGL_)[^/ ]*$' "/proc/$pid/maps" |
        sort -u | paste -sd ' ' || true)
    [ -z "$loaded" ] || fail "a graphics driver was loaded for sound alone: $loaded"
}

# The share of the area, in thousandths, whose colour is near the one given.
share_of() {
    convert "$1" -alpha off -fuzz 15% -fill '#010203' -opaque "$2" -fuzz 0 \
        -fill white +opaque '#010203' -format '%[fx:round(1000*(1-mean))]' info:
}

# The test picture of the fixtures (FFmpeg's testsrc) has bars of these colours, each some tenth
# of it: in the video window's place on the screen, at least a few hundredths of each.
expect_test_picture() {
    local shot=$screenshots/video-$desktop-desktop.png
    screenshot "$shot"
    local x y width height
    read -r x y width height <<<"$(geometry "$1")"
    convert "$shot" -crop "${width}x${height}+${x}+${y}" +repage "$home/video.png"
    local colour share
    for colour in '#ffff00' '#00ffff' '#ff00ff'; do
        share=$(share_of "$home/video.png" "$colour")
        [ "$share" -ge 30 ] || fail "the video window shows no test picture ($colour: $share/1000)"
    done
}

become_own_user
QT_LOGGING_RULES="odtwarzacz.video.debug=true" "$program" >"$log" 2>&1 &
pid=$!
within "$patience" is_shown "$main" || fail "the main window did not appear"
within "$patience" mpris PlaybackStatus >/dev/null || fail "no MPRIS"
answers "at start"
expect_no_graphics_driver

play_to_end tone.mp3
expect_no_graphics_driver

play long.avi
within "$patience" video_shown long.avi || fail "no window showed long.avi"
expect_output
expect_test_picture "long.avi - Odtwarzacz"
windowed_size() { geometry "long.avi - Odtwarzacz" | cut -d ' ' -f 3-4; }
before_full_screen=$(windowed_size)
if [ "$desktop" = sway ]; then
    key "long.avi - Odtwarzacz" f
else
    click "long.avi - Odtwarzacz" 40 60 2
fi
within "$patience" full_screen "long.avi - Odtwarzacz" || fail "a double-click (F on sway) did not make it full screen"
key "long.avi - Odtwarzacz" Escape
within "$patience" windowed "long.avi - Odtwarzacz" || fail "Esc did not leave full screen"
# As large as before it (sway tiles it: its size is sway's to choose).
if [ "$desktop" != sway ]; then
    within "$patience" eval '[ "$(windowed_size)" = "$before_full_screen" ]' ||
        fail "out of full screen the video window is $(windowed_size), not $before_full_screen"
fi
answers "long.avi showing"

full_screen_again() {
    if [ "$desktop" = sway ]; then
        key "long.avi - Odtwarzacz" f
    else
        click "long.avi - Odtwarzacz" 40 60 2
    fi
    within "$patience" full_screen "long.avi - Odtwarzacz" || fail "no full screen again"
}
# Closed while full screen.
full_screen_again
close_window "long.avi - Odtwarzacz"
within "$patience" no_video || fail "the video window did not close"
within "$patience" status_is Stopped || fail "closing the video window did not stop it"
answers "video closed"

if [ -n "${DISPLAY:-}" ]; then # X11
    play long.avi
    within "$patience" video_shown long.avi || fail "no window showed long.avi again"
    xdotool windowclose "$(window_id "long.avi - Odtwarzacz")"
    within "$patience" status_is Stopped || fail "a window destroyed from outside did not stop it"
    answers "video window destroyed"
fi

play_to_end tone.mp3
answers "MP3 after the video"

# The video closed in full screen above comes back in a window of the size it had, not of the
# screen's. (Late: on Weston, a window mapped earlier would change where Weston puts the playlist
# window that the Lista checks show.)
if [ "$desktop" != sway ]; then
    play long.avi
    within "$patience" video_shown long.avi || fail "no window showed long.avi after it was closed"
    within "$patience" eval '[ "$(windowed_size)" = "$before_full_screen" ]' ||
        fail "after full screen and a close the video window is $(windowed_size), not $before_full_screen"
    close_window "long.avi - Odtwarzacz"
    within "$patience" no_video || fail "the video window did not close the second time"
    within "$patience" status_is Stopped || fail "closing the video window did not stop it again"
fi

# The middle button of the title bar Qt draws on Weston, maximize: the window keeps its one size
# and the program lives on. (Last: Weston's placing of the windows shown after it would differ.)
if [ "$desktop" = wayland ]; then
    size_of_main() { geometry "$main" | cut -d ' ' -f 3-4; }
    fixed=$(size_of_main)
    click "$main" $((${fixed% *} - 40)) 14
    within "$patience" eval '[ "$(size_of_main)" = "$fixed" ]' ||
        fail "the main window stayed at $(size_of_main) after the maximize button, not $fixed"
    # The window draws itself anew, and the program answers: Random ticked and unticked.
    for shuffle in true false; do
        click "$main" 39 $((${fixed#* } - 61))
        within "$patience" eval '[[ "$(mpris Shuffle)" == *"<$shuffle>"* ]]' ||
            fail "Random did not answer after the maximize button (Shuffle not $shuffle)"
    done
fi

gdbus call --session --dest org.mpris.MediaPlayer2.odtwarzacz --object-path /org/mpris/MediaPlayer2 \
    --method org.mpris.MediaPlayer2.Quit >/dev/null
within "$patience" bash -c "! kill -0 $pid 2>/dev/null" || fail "the program did not end"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status"
# The display goes away while a video plays (the X server closes the program's connection, as at
# a logout): the program ends at once without a crash, and the state it saves on the way out
# says where the video stood then.
if [ "$desktop" = nogl ]; then
    "$program" "$fixtures/long.avi" >>"$log" 2>&1 &
    pid=$!
    within "$patience" status_is Playing || fail "long.avi did not play after a restart"
    position_ms() {
        mpris Position | sed -n 's/.*int64 \([0-9]*\).*/\1/p' | awk '{ print int($1 / 1000) }'
    }
    past_four_seconds() { [ "$(position_ms)" -ge 4000 ]; }
    within 300 past_four_seconds || fail "long.avi did not play on to 4 s"
    stood=$(position_ms)
    xdotool windowkill "$(window_id "$main")"
    within "$patience" bash -c "! kill -0 $pid 2>/dev/null" ||
        fail "the program did not end when its display went away"
    status=0
    wait "$pid" || status=$?
    pid=""
    [ "$status" -eq 1 ] || fail "the program ended with status $status when its display went away"
    saved=$(sed -n 's/^position //p' "$XDG_CONFIG_HOME/odtwarzacz/state")
    # Kept to the whole second.
    [ "${saved:-0}" -ge $((stood / 1000 * 1000)) ] ||
        fail "the state saved at the end has the video at ${saved:-no} ms; it stood at $stood ms"
fi
echo "video end to end (desktop, $desktop): passed"
