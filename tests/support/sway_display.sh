#!/usr/bin/env bash
# Runs a command on a Wayland desktop whose compositor draws the windows' title bars: a headless
# sway (no screen, drawn in memory by pixman, no OpenGL, no Xwayland) with its own runtime folder
# and socket, named in WAYLAND_DISPLAY as a full path; SWAYSOCK names its control socket, for
# swaymsg. sway refuses to run as root, so under root it runs as the user nobody.
#   sway_display.sh COMMAND...
# Qt runs on its wayland platform; the command learns the kind of desktop from
# ODTWARZACZ_DESKTOP=sway. A keyboard (wtype's virtual one) is plugged in. Exits with the
# command's status; 77 (skipped) when sway or Qt's wayland platform is not on this machine.
set -uo pipefail

source "$(dirname "$0")/compositor.sh"
need_compositor sway sway

dir=$(mktemp -d)
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    chown nobody:nogroup "$dir"
fi
chmod 711 "$dir" # the command's programs reach the sockets; nobody lists the folder
printf '%s\n' "output HEADLESS-1 resolution 1400x900" "xwayland disable" >"$dir/config"
chmod 644 "$dir/config"
env -i PATH="$PATH" HOME="$dir" XDG_RUNTIME_DIR="$dir" WLR_BACKENDS=headless \
    WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    "${as_user[@]}" sway --config "$dir/config" >"$dir/sway.log" 2>&1 &
compositor_pid=$!
# sway picks its sockets' names: the display's first (wayland-1 in an empty folder), the control
# socket once it runs.
for _ in $(seq 100); do
    compgen -G "$dir/sway-ipc.*.sock" >/dev/null && break
    kill -0 "$compositor_pid" 2>/dev/null || break
    sleep 0.1
done
SWAYSOCK=$(compgen -G "$dir/sway-ipc.*.sock" | head -n 1)
display=$(compgen -G "$dir/wayland-[0-9]" | head -n 1)
if [ -z "$SWAYSOCK" ] || [ -z "$display" ]; then
    echo "sway did not start:" >&2
    cat "$dir/sway.log" >&2
    exit 1
fi

# A keyboard plugged in for as long as the desktop runs: each wtype that presses a key brings a
# keyboard of its own and takes it away again, and a program that has to take it up first may
# miss the key; with this one, the program has a keyboard from its start.
if command -v wtype >/dev/null; then
    WAYLAND_DISPLAY=$display wtype -s 86400000 &
    beside_pids+=($!)
fi

export SWAYSOCK WAYLAND_DISPLAY=$display QT_QPA_PLATFORM=wayland ODTWARZACZ_DESKTOP=sway
unset DISPLAY
"$@"
