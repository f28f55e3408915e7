#!/usr/bin/env bash
# Runs a command on a Wayland desktop of its own: a headless Weston (no screen, drawn in memory by
# pixman, no OpenGL) with its own runtime folder and socket, named in WAYLAND_DISPLAY as a full
# path, so that the command may give its programs runtime folders of their own. The Weston
# module given first (tests/support/WestonControl.cpp) lets the command look at the windows,
# close them, click and press keys; the pipe it listens on is named in WESTON_CONTROL. Weston runs
# with --debug, which lets weston-screenshooter take pictures of the screen.
#   wayland_display.sh CONTROL_MODULE COMMAND...
# Qt runs on its wayland platform (QT_QPA_PLATFORM=wayland); the command learns the kind of
# desktop from ODTWARZACZ_DESKTOP=wayland. Exits with the command's status; 77 (skipped) when
# Weston, Qt's wayland platform or the module is not on this machine.
set -uo pipefail
module=${1:?the Weston control module}
shift

source "$(dirname "$0")/compositor.sh"
need_compositor weston weston
if [ ! -f "$module" ]; then
    echo "no Weston control module (built when libweston-10-dev is installed)"
    exit 77
fi
module=$(realpath "$module") # Weston looks for a relative one among its own

dir=$(mktemp -d)
chmod 700 "$dir"
export WESTON_CONTROL=$dir/control
XDG_RUNTIME_DIR=$dir HOME=$dir weston --backend=headless-backend.so --use-pixman \
    --width=1400 --height=900 --socket=wayland-test --idle-time=0 --no-config --debug \
    --modules="$module" >"$dir/weston.log" 2>&1 &
compositor_pid=$!
# The socket comes first, the module's pipe once the module is in; then it takes connections.
for _ in $(seq 100); do
    [ -S "$dir/wayland-test" ] && [ -p "$WESTON_CONTROL" ] && break
    kill -0 "$compositor_pid" 2>/dev/null || break
    sleep 0.1
done
if [ ! -S "$dir/wayland-test" ] || [ ! -p "$WESTON_CONTROL" ]; then
    echo "Weston did not start:" >&2
    cat "$dir/weston.log" >&2
    exit 1
fi

export WAYLAND_DISPLAY=$dir/wayland-test QT_QPA_PLATFORM=wayland ODTWARZACZ_DESKTOP=wayland
unset DISPLAY
"$@"
