#!/usr/bin/env bash
# The real program as the desktop meets it, on a session bus of the test's own: gdbus calls MPRIS
# from outside the player and watches what it announces, later starts of the program hand their
# files over and end, a player killed by the system leaves a socket the next one recovers, and a
# player started without any session bus still works.
set -euo pipefail
program=${1:?program}

work=$(mktemp -d)
players=()
monitor_pid=
cleanup() {
    for pid in "${players[@]}" $monitor_pid; do
        { kill -9 "$pid" && wait "$pid"; } 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for log in "$work"/player*.log "$work/second.log"; do
        [ -f "$log" ] && { echo "--- $log" >&2; grep -v -e '^ALSA' -e 'pw.conf' "$log" >&2 || true; }
    done
    exit 1
}

# Waits up to 30 s for the command to succeed.
wait_until() {
    for _ in $(seq 300); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

# Files long enough that none ends by itself while the test looks at what plays.
media=$work/media
mkdir "$media"
for name in pierwszy drugi trzeci; do
    ffmpeg -nostdin -loglevel error -f lavfi -i anullsrc=r=8000:cl=mono -t 300 -c:a pcm_u8 \
        "$media/$name.wav"
done

# The folders of a user of its own: the user's own state and players stay out of it.
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config
mkdir -m 700 "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
export QT_QPA_PLATFORM=offscreen
: "${DBUS_SESSION_BUS_ADDRESS:?run through tests/support/private_bus.sh}"

name=org.mpris.MediaPlayer2.odtwarzacz
call() { gdbus call --session -d $name -o /org/mpris/MediaPlayer2 -m "$@"; }
player() { call "org.mpris.MediaPlayer2.Player.$1" "${@:2}"; }
get() { call org.freedesktop.DBus.Properties.Get "$1" "$2"; }
set_property() {
    call org.freedesktop.DBus.Properties.Set org.mpris.MediaPlayer2.Player "$1" "$2"
}
status() { get org.mpris.MediaPlayer2.Player PlaybackStatus; }
playing() { get org.mpris.MediaPlayer2.Player Metadata | grep -q "xesam:url': <'file://$media/$1'>"; }
is_status() { status | grep -q "'$1'"; }
on_bus() { gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
    -m org.freedesktop.DBus.NameHasOwner $name | grep -q true; }
start_player() {
    "$program" "$@" >"$work/player${#players[@]}.log" 2>&1 &
    players+=($!)
}
# A later start: it must hand its files over and end (not become a player of its own).
second_start() {
    local rc=0
    timeout 30 "$program" "$@" >>"$work/second.log" 2>&1 || rc=$?
    [ $rc -eq 0 ] || fail "a second start with $* ended with $rc"
}

# The first start plays its file and offers itself on the bus; its choice of not resuming long
# files is taken and kept.
start_player --bez-wznawiania "$media/pierwszy.wav"
wait_until on_bus || fail "the player did not take $name"
wait_until is_status Playing || fail "the file from the command line does not play"
playing pierwszy.wav || fail "Metadata does not name the file playing"
get org.mpris.MediaPlayer2 Identity | grep -q "'Odtwarzacz'" || fail "Identity"
get org.mpris.MediaPlayer2 DesktopEntry | grep -q "'io.github.zelwarin.Odtwarzacz'" ||
    fail "DesktopEntry"

# What the player announces, as a sound menu hears it.
gdbus monitor --session -d $name >"$work/monitor" 2>&1 &
monitor_pid=$!
sleep 0.5
player PlayPause >/dev/null
wait_until is_status Paused || fail "PlayPause did not pause"
wait_until grep -q "PlaybackStatus': <'Paused'>" "$work/monitor" ||
    fail "no PropertiesChanged for the pause"
player Play >/dev/null
wait_until is_status Playing || fail "Play did not play"
player Seek 2000000 >/dev/null
wait_until grep -q "Seeked (int64 [0-9]" "$work/monitor" || fail "no Seeked after Seek"
set_property Volume "<0.5>" >/dev/null
get org.mpris.MediaPlayer2.Player Volume | grep -q "<0.5>" || fail "Volume"
set_property LoopStatus "<'Playlist'>" >/dev/null
get org.mpris.MediaPlayer2.Player LoopStatus | grep -q "'Playlist'" || fail "LoopStatus"

# Later starts hand their files over and end at once: enqueued ones wait, others play.
second_start --dodaj "$media/drugi.wav"
playing pierwszy.wav && is_status Playing || fail "an enqueued file changed what plays"
player Next >/dev/null
wait_until playing drugi.wav || fail "the enqueued file is not next in the list"
second_start "file://$media/trzeci.wav"
wait_until playing trzeci.wav || fail "the file handed over does not play"
get org.mpris.MediaPlayer2.Player Metadata | grep -q "entry/2'" ||
    fail "the handed-over file is not the third entry"

# A later start with only a choice hands it over too.
second_start --kodowanie=windows-1250

player Stop >/dev/null
wait_until is_status Stopped || fail "Stop"
call org.mpris.MediaPlayer2.Quit >/dev/null
wait "${players[0]}" || fail "Quit ended the program with an error"
state=$XDG_CONFIG_HOME/odtwarzacz/state
grep -qx 'resume-long-files 0' "$state" || fail "--bez-wznawiania was not taken: $(cat "$state")"
grep -qx 'tag-encoding windows-1250' "$state" ||
    fail "--kodowanie of a later start did not reach the player: $(cat "$state")"

# A player the system kills leaves its socket; the next start takes its place.
start_player
wait_until on_bus || fail "the player did not come back on the bus"
kill -9 "${players[1]}"
wait "${players[1]}" 2>/dev/null || true
[ -S "$XDG_RUNTIME_DIR/odtwarzacz.socket" ] || fail "the killed player left no socket to recover"
start_player "$media/drugi.wav"
wait_until playing drugi.wav || fail "the start after a crash did not become the player"
second_start --dodaj "$media/trzeci.wav"
player Next >/dev/null
wait_until playing trzeci.wav || fail "the recovered socket does not take files"
call org.mpris.MediaPlayer2.Quit >/dev/null
wait "${players[2]}" || fail "Quit ended the program with an error"

# No session bus at all: the player runs as before, and still takes later starts' files.
DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus start_player "$media/trzeci.wav"
wait_until test -S "$XDG_RUNTIME_DIR/odtwarzacz.socket" || fail "no player without a bus"
DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus second_start --dodaj "$media/drugi.wav"
kill -0 "${players[3]}" || fail "the player without a bus ended"
[ "$(grep -ci 'bus' "$work/player3.log" || true)" -le 1 ] ||
    fail "the player without a bus said more than a line about it"
kill "${players[3]}"
echo "session: MPRIS over gdbus, second starts, crash recovery and no bus all fine"
