# What the video end-to-end tests look at on the virtual desktop, as a person watching would.
# Sourced; the test sets $name (for messages and the failure screenshot), $screenshots and $log
# (the program's output, shown on failure).

fail() {
    echo "FAIL ($name, ${ODTWARZACZ_DESKTOP:-}): $*" >&2
    import -window root "$screenshots/video-${ODTWARZACZ_DESKTOP:-}-$name-failure.png" \
        2>/dev/null || true
    echo "--- program output:" >&2
    grep -v "^ALSA lib\|pw.conf" "$log" | tail -n 30 >&2
    # Where each thread of a program that stopped answering stands.
    if [ -n "${pid:-}" ] && kill -0 "$pid" 2>/dev/null && command -v gdb >/dev/null; then
        echo "--- program threads:" >&2
        timeout 60 gdb -p "$pid" -batch -ex "thread apply all bt 12" 2>/dev/null |
            grep -E "^Thread|^#" >&2 || true
    fi
    exit 1
}

# How long the program may take over anything, in tenths of a second: on a loaded machine a
# step of a second can take many.
patience=300

source "$(dirname "${BASH_SOURCE[0]}")/windows.sh"

video_windows() { xdotool search --onlyvisible --name ' - Odtwarzacz$' 2>/dev/null || true; }
video_shown() { xdotool search --onlyvisible --name "^$1 - Odtwarzacz\$" >/dev/null 2>&1; }
no_video() { [ -z "$(video_windows)" ]; }

screen_size=$([ -z "${DISPLAY:-}" ] || xdotool getdisplaygeometry)
size_of() {
    xdotool getwindowgeometry --shell "$1" | sed -n 's/^WIDTH=//p; s/^HEIGHT=//p' | paste -sd ' '
}
full_screen() { [ "$(size_of "$1")" = "$screen_size" ]; }
windowed() { [ "$(size_of "$1")" != "$screen_size" ]; }

# On every desktop the engine draws mpv's pictures itself, with no graphics driver: mpv's output
# is the one for the program's own renderer.
expect_output() {
    grep -q "video output: libmpv\$" "$log" || fail "not the engine's own renderer"
}
