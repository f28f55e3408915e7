#!/usr/bin/env bash
# Files dropped on the playlist from another program's window on Wayland (a headless Weston,
# through tests/support/wayland_display.sh): the drag is started by a file manager's window
# (drag_source.cpp) under the pointer of the Weston module, which carries it over the list and
# lets go there. The list must take the files, in order, and keep them in the state it saves.
# With "during-load", a playlist of 300,000 entries is handed to the player by a second start just
# before: its read must not hold the window, and the drop goes in after its entries.
set -euo pipefail
program=${1:?program}
drag_source=${2:?drag source}
fixtures=${3:?fixture folder}
screenshots=${4:?folder for screenshots}
during_load=${5:-}
[ "${ODTWARZACZ_DESKTOP:-}" = wayland ] || { echo "run through wayland_display.sh" >&2; exit 2; }

mkdir -p "$screenshots"
pid=""
source_pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; [ -n "$source_pid" ] && kill "$source_pid" 2>/dev/null; rm -rf "${home:-}"' EXIT
patience=300
fail() {
    echo "FAIL (drop, wayland): $*" >&2
    grep -v "^ALSA lib\|pw.conf" "$home/log" | tail -n 20 >&2
    (cd "$home" && weston-screenshooter >/dev/null 2>&1 &&
        mv wayland-screenshot-*.png "$screenshots/drop-wayland-failure.png") || true
    exit 1
}
source "$(dirname "$0")/windows.sh"
source "$(dirname "$0")/weston.sh"
become_own_user

main="Odtwarzacz - MCI"
playlist="Lista odtwarzania"
files="Pliki do upuszczenia"
# TITLE X Y WIDTH HEIGHT FULL-SCREEN of each shown window, the topmost first.
shown() { control windows | awk -F '\t' -v title="$1" '$1 == title' | grep -q .; }

# A point of the list, within the playlist window, that no window above it covers: "X Y".
free_point_of_list() {
    control windows | awk -F '\t' -v target="$playlist" '
        { title[NR] = $1; x[NR] = $2; y[NR] = $3; w[NR] = $4; h[NR] = $5 }
        END {
            for (t = 1; t <= NR && title[t] != target; t++) {}
            if (t > NR) exit 1
            split("120 150 330 150 120 280 330 280 220 220", p, " ")
            for (i = 1; i < 10; i += 2) {
                gx = x[t] + p[i]; gy = y[t] + p[i + 1]; covered = 0
                for (o = 1; o < t; o++)
                    if (gx >= x[o] && gx < x[o] + w[o] && gy >= y[o] && gy < y[o] + h[o]) covered = 1
                if (!covered) { print p[i], p[i + 1]; exit 0 }
            }
            exit 1
        }'
}

"$program" >"$home/log" 2>&1 &
pid=$!
within "$patience" shown "$main" || fail "the main window did not appear"
height=$(control windows | awk -F '\t' -v title="$main" '$1 == title { print $5 }')
[ "$(control click 45 $((height - 25)) 1 "$main")" = clicked ] || fail "no main window to click"
within "$patience" shown "$playlist" || fail "Lista did not show the playlist window"

playlist_entries=0
if [ "$during_load" = during-load ]; then
    playlist_entries=300000
    seq -f '/nie/ma/takiego/plik-%g.mp3' "$playlist_entries" >"$home/duza.m3u"
    "$program" --dodaj "$home/duza.m3u" >>"$home/log" 2>&1 ||
        fail "the second start did not hand the playlist over"
fi
"$drag_source" "$fixtures/tone.mp3" "$fixtures/blip.wav" "$fixtures/tone.ogg" >"$home/drag" \
    2>>"$home/log" &
source_pid=$!
within "$patience" shown "$files" || fail "the file manager's window did not appear"
point=$(free_point_of_list) || fail "every point of the list is covered: $(control windows)"
[ "$(control press 40 40 "$files")" = pressed ] || fail "no file manager's window to press in"
# The drag follows the pointer over the list, a few steps, then the button goes.
for step in 1 2 3 4 5; do
    # shellcheck disable=SC2086
    control move $((${point% *} + 2 * step - 10)) ${point#* } "$playlist" >/dev/null
    sleep 0.05
done
control release >/dev/null
within "$patience" grep -q "drag ended" "$home/drag" || fail "the drag did not end"
grep -q "drag ended: copied" "$home/drag" || fail "the playlist did not take the drop"
source_pid=""

# The state is saved within seconds of a change: once it holds every entry, the list is whole.
state=$home/.config/odtwarzacz/state
expected=$((playlist_entries + 3))
saved_entries() { [ -f "$state" ] && [ "$(grep -c '^entry ' "$state")" -eq "$expected" ]; }
within 1200 saved_entries || fail "the saved list never held $expected entries"

# The program ends as when its window is closed, saving the list it holds.
[ "$(control close "$main")" = closed ] || fail "no main window to close"
within "$patience" program_ended || fail "closing the main window did not end the program"
pid=""
[ -f "$state" ] || fail "no state saved"
entries=$(grep '^entry ' "$state" | tail -n 3 | sed 's|.*/||' | paste -sd ' ')
[ "$(grep -c '^entry ' "$state")" -eq "$expected" ] || fail "the list lost entries when it ended"
[ "$entries" = "tone.mp3 blip.wav tone.ogg" ] || fail "the list holds: $entries"
echo "drop on Wayland${during_load:+ $during_load}: the three files joined the list in order"
