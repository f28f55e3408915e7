# Finding the program's windows on the virtual desktop by their titles. Sourced.

visible_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }

# Prints the window's id once it shows, within ten seconds.
wait_for_window() {
    local id
    for _ in $(seq 100); do
        id=$(visible_window "$1") && [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}
