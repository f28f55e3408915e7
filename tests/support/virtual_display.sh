#!/usr/bin/env bash
# Runs a command on a virtual X display of its own (Xvfb), named in DISPLAY: the one way the
# tests and the benchmarks get a display. It is one of these kinds of desktop:
#   plain   a bare X server as xvfb-run starts it, 1400x900, no window manager: for the
#           end-to-end test and the benchmarks, whose timings a window manager would only blur
#   nogl    a window manager, no OpenGL at all: no GLX on the server, no OpenGL driver for EGL
#           (a virtual machine or a remote display without one)
#   noglx   no GLX on the server, but Mesa's software OpenGL through EGL (where the player used
#           to freeze on the second video)
#   softgl  Mesa's software OpenGL, also through GLX
# Exits with the command's status; 77 (skipped) when that kind of desktop cannot be had here.
# The command learns the kind from ODTWARZACZ_DESKTOP.
set -uo pipefail
kind=${1:?kind of desktop: plain, nogl, noglx or softgl}
shift

server=(-screen 0 1280x800x24 -nolisten tcp -noreset)
case $kind in
plain) server=(-screen 0 1400x900x24 -nolisten tcp -noreset) ;;
nogl) server+=(-extension GLX) ;;
noglx | softgl)
    [ "$kind" = noglx ] && server+=(-extension GLX)
    if ! compgen -G "/usr/lib/*/dri/swrast_dri.so" >/dev/null; then
        echo "no software OpenGL (libgl1-mesa-dri) on this machine"
        exit 77
    fi
    ;;
*)
    echo "unknown kind of desktop: $kind" >&2
    exit 2
    ;;
esac

dir=$(mktemp -d)
cleanup() {
    [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
trap "exit 143" TERM INT

# The server picks a free display itself and says which once it takes connections.
Xvfb -displayfd 3 "${server[@]}" 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$dir/display" ] && break
    sleep 0.1
done
[ -s "$dir/display" ] || { echo "Xvfb did not start:" >&2; cat "$dir/xvfb.log" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$dir/display")

if [ "$kind" != plain ]; then
    HOME=$dir openbox >"$dir/wm.log" 2>&1 &
    wm=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.1
    done
fi

case $kind in
nogl) export LIBGL_DRIVERS_PATH=/nonexistent __EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent ;;
softgl) export LIBGL_ALWAYS_SOFTWARE=1 ;;
esac
export QT_QPA_PLATFORM=xcb ODTWARZACZ_DESKTOP=$kind
"$@"
