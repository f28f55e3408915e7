# What the launchers of a Wayland desktop (wayland_display.sh, sway_display.sh) share. Sourced.

# Exits 77 (the test is skipped) unless the compositor and Qt's wayland platform are here.
#   need_compositor PROGRAM PACKAGE
need_compositor() {
    if ! command -v "$1" >/dev/null; then
        echo "no $1 (the $2 package) on this machine"
        exit 77
    fi
    if ! compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so" >/dev/null; then
        echo "no Wayland platform for Qt (qt6-wayland) on this machine"
        exit 77
    fi
}

# On exit the compositor ($compositor_pid) and what runs beside it ($beside_pids) end, and its
# folder ($dir) goes.
compositor_pid=
beside_pids=()
dir=
end_compositor() {
    local pid
    for pid in "${beside_pids[@]}" $compositor_pid; do
        kill "$pid" 2>/dev/null
    done
    wait 2>/dev/null
    [ -z "$dir" ] || rm -rf "$dir"
}
trap end_compositor EXIT
trap "exit 143" TERM INT
