# Installs the Debian packages given when any of them is missing. Sourced by run and test.
ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update -q
    # Without recommends: libmpv would bring yt-dlp and video drivers along.
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends \
        "${missing[@]}"
}

# What building the player takes.
# qt6-tools-dev and qt6-l10n-tools: lrelease and its CMake package, for the plural forms.
# libwayland-dev: the player asks a Wayland compositor whether it draws the title bars.
build_packages=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-tools-dev qt6-l10n-tools
                libgl-dev libegl-dev libx11-dev libfontconfig-dev libmpv-dev libavformat-dev
                libavcodec-dev libavutil-dev libsqlite3-dev libwayland-dev)
