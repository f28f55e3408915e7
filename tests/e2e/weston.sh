# Driving a headless Weston through its control module (tests/support/WestonControl.cpp), whose
# pipe tests/support/wayland_display.sh names in WESTON_CONTROL. Sourced after windows.sh; the
# test gives fail() and $patience.

# Asks the module; prints its answer.
weston_serial=0
control() {
    weston_serial=$((weston_serial + 1))
    printf '%s %s\n' "$weston_serial" "$*" >"$WESTON_CONTROL"
    local answer=$WESTON_CONTROL.$weston_serial
    within "$patience" test -e "$answer" || fail "Weston did not answer: $*"
    cat "$answer"
    rm -f "$answer"
}
