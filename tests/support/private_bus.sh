#!/usr/bin/env bash
# Runs a command on a D-Bus session bus of its own: a dbus-daemon started for it, named in
# DBUS_SESSION_BUS_ADDRESS, and ended with it. The one way the tests and the benchmarks get a bus.
#   private_bus.sh [--unless-set] COMMAND...
# With --unless-set, a bus the caller already names is kept (a benchmark on a real desktop).
# Exits with the command's status.
set -uo pipefail
if [ "${1:-}" = --unless-set ]; then
    shift
    [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] && exec "$@"
fi

dir=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
trap "exit 143" TERM INT

# It prints its address and process once it takes connections, then leaves the foreground.
if ! dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$dir/address" 4>"$dir/pid" \
    2>"$dir/log"; then
    echo "dbus-daemon did not start (is the dbus package installed?):" >&2
    cat "$dir/log" >&2
    exit 1
fi
pid=$(head -n 1 "$dir/pid")
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$dir/address")
export DBUS_SESSION_BUS_ADDRESS
"$@"
