#!/usr/bin/env bash
# The silence between entries when the player goes on from one to the next by itself. Tones of
# two seconds and different pitch play through the player to a null sink of a PulseAudio
# server of this script's own, and the sink's monitor is recorded:
#   - three WAV tones, as the player plays them (bar: at most 5 ms of silence where one gives
#     way to the next, none cut short);
#   - the same, played the way the player did before it announced what follows (reference);
#   - an MP3 followed by a WAV; a 44.1 kHz WAV followed by a 48 kHz one (all must play).
# The player is gapless_player: the windows, core and engine as start-up makes them, given the
# files as a drop gives them (the program itself takes no files on its command line yet).
# Run after a build with -DODTWARZACZ_BENCH=ON:  bench/gapless_bench.sh [BUILD_DIR]
# KEEP=1 keeps the recordings and logs.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/asan}
player=$build/bench/gapless_player
report=$build/bench/gapless_report
[[ -x $player && -x $report ]] || { echo "build $player and $report first" >&2; exit 2; }

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    [[ -n ${KEEP:-} ]] && echo "kept $work" >&2 || rm -rf "$work"
}
trap cleanup EXIT

ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
tone() { # PITCH RATE FILE [CODEC OPTIONS...]
    ff -f lavfi -i "sine=frequency=$1:sample_rate=$2:duration=2" "${@:4}" "$work/$3"
}
tone 440 44100 a.wav -c:a pcm_s16le
tone 660 44100 b.wav -c:a pcm_s16le
tone 880 44100 c.wav -c:a pcm_s16le
tone 550 44100 d.mp3 -c:a libmp3lame -b:a 128k
tone 990 48000 e48k.wav -c:a pcm_s16le

# A sound server of our own with a sink that plays nowhere.
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config HOME=$work
mkdir -m 700 "$XDG_RUNTIME_DIR"
export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/native
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$XDG_RUNTIME_DIR/native" \
    -L "module-null-sink sink_name=bench rate=48000" >"$work/pulseaudio.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null || { cat "$work/pulseaudio.log" >&2; exit 1; }

# Plays the files (through the player, or with --reference the old way) while recording the
# sink; prints the report's figures as "tones shortest silence".
measure() {
    local name=$1
    shift
    parec --device=bench.monitor --format=s16le --channels=1 --rate=48000 --latency-msec=10 \
        >"$work/$name.raw" &
    local recorder=$!
    pids+=($recorder)
    sleep 0.5
    QT_QPA_PLATFORM=offscreen timeout 120 "$player" "$@" >"$work/$name.log" 2>&1
    sleep 0.5
    kill "$recorder"
    wait "$recorder" 2>/dev/null || true
    "$report" "$work/$name.raw" 48000 >"$work/$name.txt"
    awk '/^tones/ {t=$2} /^shortest/ {s=$2} /^join/ {j=$2} /^dropout/ {d=$2}
         END {print t, s, j, d}' "$work/$name.txt"
}

printf '%-28s %7s %9s %16s %16s\n' case tones shortest "silence at joins" "dropouts within"
row() { # LABEL EXPECTED_TONES "tones shortest join dropout"
    read -r tones shortest join dropout <<<"$3"
    printf '%-28s %3s/%-3s %7s s %13s ms %13s ms\n' "$1" "$tones" "$2" "$shortest" "$join" "$dropout"
}
reference=$(measure reference --reference "$work/a.wav" "$work/b.wav" "$work/c.wav")
gapless=$(measure gapless "$work/a.wav" "$work/b.wav" "$work/c.wav")
mixed=$(measure mixed "$work/d.mp3" "$work/b.wav")
rates=$(measure rates "$work/a.wav" "$work/e48k.wav")
row "three WAV tones, reference" 3 "$reference"
row "three WAV tones" 3 "$gapless"
row "MP3 then WAV" 2 "$mixed"
row "44.1 kHz then 48 kHz" 2 "$rates"

read -r tones shortest silence _ <<<"$gapless"
read -r _ _ before _ <<<"$reference"
echo "silence between entries: $silence ms (reference, the old way: $before ms)"
echo "(dropouts within a tone are the machine falling behind; they are not joins)"
failed=0
awk -v t="$tones" -v s="$shortest" -v g="$silence" 'BEGIN {exit !(t == 3 && s >= 1.95 && g <= 5)}' ||
    { echo "FAIL: three WAV tones: more than 5 ms of silence, or a tone missing or cut short"; failed=1; }
for pair in "$mixed" "$rates"; do
    read -r tones shortest _ <<<"$pair"
    awk -v t="$tones" -v s="$shortest" 'BEGIN {exit !(t == 2 && s >= 1.95)}' ||
        { echo "FAIL: a pair did not play whole"; failed=1; }
done
exit $failed
