# Finding the program's windows on the virtual desktop by their titles, and opening a file
# through its file dialog as a person does. Sourced.

# A user of the test's own, in a new folder $home: HOME and the configuration, cache and runtime
# folders there, exported. No saved state of the player comes in or stays behind, and the player
# started is the first of its user, not one the developer or another test runs. The test removes
# $home at its end.
become_own_user() {
    home=$(mktemp -d)
    mkdir -m 700 "$home/run"
    export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache \
        XDG_RUNTIME_DIR=$home/run
}

# Waits up to the limit (tenths of a second) for the command to succeed.
within() {
    local limit=$1
    shift
    for _ in $(seq "$limit"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

visible_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
window_hidden() { [ -z "$(visible_window "$1")" ]; }

# Prints the window's id once it shows, within ten seconds.
wait_for_window() {
    local id
    for _ in $(seq 100); do
        id=$(visible_window "$1") && [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

wait_until_hidden() { within 100 window_hidden "$1"; }

# The program (its process id in $pid) has ended.
program_ended() { ! kill -0 "$pid" 2>/dev/null; }

# Gives the window the keyboard: through the window manager where there is one (a bare X server
# has none, and then directly).
bring_forward() { xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"; }

# The file dialog's title is also that of the box it shows for a name that is not there.
open_dialogs() { xdotool search --onlyvisible --name "^Otwórz\$" 2>/dev/null | wc -l; }
open_dialog_answered() { [ "$(open_dialogs)" -ne 1 ]; }

# Opens the file through Ctrl+O in the main window (its id) and the file dialog, typing the
# name. On a loaded machine keys sent to a dialog that has just shown now and then go astray:
# the dialog waits with what reached it, or a box says that the name it got is not there. Then
# they go away with Escape, and it is tried again, three times in all.
open_with_dialog() {
    local main=$1 file=$2
    for _ in 1 2 3; do
        bring_forward "$main"
        xdotool key ctrl+o
        wait_for_window "Otwórz" >/dev/null || return 1
        bring_forward "$(visible_window "Otwórz")"
        xdotool type --delay 10 "$file"
        xdotool key Return
        if within "${patience:-100}" open_dialog_answered; then
            [ "$(open_dialogs)" -eq 0 ] && return 0
            xdotool key Return # the box
        else
            bring_forward "$(visible_window "Otwórz")"
        fi
        xdotool key Escape
        wait_until_hidden "Otwórz" || return 1
    done
    return 1
}
