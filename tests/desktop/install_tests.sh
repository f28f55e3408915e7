#!/usr/bin/env bash
# Installs the built program into a temporary root as a package build would, and checks what
# lands there with the validators distributions run: the desktop entry, the AppStream metainfo
# (with the tree, so that its launchable is found), the icon in the hicolor theme, and that the
# three name the same program, id, types and version.
set -euo pipefail
build=${1:?build folder}
fixtures=${2:?fixture folder}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
id=io.github.zelwarin.Odtwarzacz
usr=$root/usr
desktop=$usr/share/applications/$id.desktop
metainfo=$usr/share/metainfo/$id.metainfo.xml
icon=$usr/share/icons/hicolor/scalable/apps/$id.svg

# The engine module, in the program's own folder under the library folder the build chose.
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")
engine=$usr/$libdir/odtwarzacz/libodtwarzacz-silnik.so

man=$usr/share/man/pl/man1/odtwarzacz.1
# The same page where a locale other than Polish looks for it.
man_any=$usr/share/man/man1/odtwarzacz.1
expected=$(printf '%s\n' "$usr/bin/odtwarzacz" "$engine" "$desktop" "$metainfo" "$icon" "$man" \
    "$man_any" | sort)
installed=$(find "$root" -type f | sort)
[ "$installed" = "$expected" ] || fail "installed files differ: $installed"
[ -x "$usr/bin/odtwarzacz" ] || fail "the program is not executable"

desktop-file-validate "$desktop" || fail "desktop-file-validate refused the desktop entry"
appstreamcli validate --no-net --strict "$metainfo" || fail "appstreamcli refused the metainfo"
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli refused the installed tree"
xmllint --noout "$icon" || fail "the icon is not well-formed XML"
grep -q '<svg' "$icon" || fail "the icon is no SVG"

# The manual page says every option the program itself lists, and reads as one.
for option in $("$usr/bin/odtwarzacz" --pomoc | grep -o -- '--\?[a-z-]\+' | sort -u); do
    grep -qF -- "$(printf '%s' "$option" | sed 's/-/\\-/g')" "$man" || fail "the manual page lacks $option"
done
for section in SKŁADNIA OPCJE KLAWISZE PLIKI PRZYKŁADY; do
    grep -q "^\.SH $section\$" "$man" || fail "the manual page has no section $section"
done
grep -q '^\.B Ctrl+N$' "$man" || fail "the manual page lists no keys"
cmp -s "$man" "$man_any" || fail "the manual pages differ"
# Where software centres link to and the pictures they show: the README's own.
grep -q '<url type="homepage">https://' "$metainfo" || fail "the metainfo has no homepage"
source=$(cd "$(dirname "$0")/../.." && pwd)
pictures=$(sed -n 's|.*<image[^>]*>[^<]*/main/\(docs/[^<]*\)</image>.*|\1|p' "$metainfo")
[ "$(printf '%s\n' "$pictures" | wc -l)" -eq 2 ] || fail "the metainfo shows no two screenshots"
for picture in $pictures; do
    [ -f "$source/$picture" ] || fail "the screenshot $picture is not in the tree"
    grep -qF "]($picture)" "$source/README.md" || fail "the README does not show $picture"
done
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" ||
    fail "the metainfo names no licence"

key() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(key Exec)" = "odtwarzacz %F" ] || fail "Exec is $(key Exec)"
[ "$(key Icon)" = "$id" ] || fail "Icon is $(key Icon)"
[ -n "$(key 'Name\[pl\]')" ] && [ -n "$(key Name)" ] || fail "no Polish and English Name"
[ -n "$(key 'Comment\[pl\]')" ] && [ -n "$(key Comment)" ] || fail "no Polish and English Comment"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo launches another desktop entry"

types=$(key MimeType | tr ';' '\n' | sed '/^$/d')
for type in audio/mpeg audio/x-wav audio/x-ms-wma video/x-msvideo video/x-ms-wmv audio/x-scpls \
    audio/x-mpegurl; do
    grep -qx "$type" <<<"$types" || fail "the desktop entry does not offer $type"
done
[ "$types" = "$(sed -n 's|.*<mediatype>\(.*\)</mediatype>.*|\1|p' "$metainfo")" ] ||
    fail "the desktop entry and the metainfo name different types"

# On a desktop with no GNOME or KDE, xdg-open asks xdg-mime. The type comes from File::MimeInfo's
# `mimetype` where it is installed (xdg-utils recommends it, so most desktops have it), which reads
# the system's shared MIME database, and from `file` otherwise (a WMA and a WMV are both
# video/x-ms-asf to it). The program is the one whose entry offers that type, as the desktop
# database a package's install builds lists it. Only the desktop entries come from the install
# root: the MIME database is the system's, and no other program's entry or default is seen.
update-desktop-database "$usr/share/applications"
system=$root/system
mkdir -p "$system"
ln -s /usr/share/mime "$system/mime"
generic() {
    env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID \
        XDG_DATA_DIRS="$usr/share:$system" XDG_DATA_HOME="$root/none" XDG_CONFIG_HOME="$root/none" \
        XDG_CONFIG_DIRS="$root/none" xdg-mime "$@"
}
# Each lookup xdg-mime may take on this machine: `mimetype` when it is here, and `file` always
# (with a `mimetype` that fails first on the PATH, as xdg-mime then takes `file`).
no_mimeinfo=$root/no-mimeinfo
mkdir -p "$no_mimeinfo"
printf '#!/bin/sh\nexit 127\n' >"$no_mimeinfo/mimetype"
chmod +x "$no_mimeinfo/mimetype"
lookups=(file)
mimetype --version >/dev/null 2>&1 && lookups+=(mimetype)
for lookup in "${lookups[@]}"; do
    path=$PATH
    [ "$lookup" = file ] && path=$no_mimeinfo:$PATH
    for file in tone.mp3 tone.wav tone.wma clip.wmv clip.avi tone.flac tone.ogg tone.m4a clip.mkv; do
        type=$(PATH=$path generic query filetype "$fixtures/$file")
        [ -n "$type" ] || fail "xdg-mime through $lookup found no type for $file"
        [ "$(PATH=$path generic query default "$type")" = "$id.desktop" ] ||
            fail "xdg-open on a plain desktop ($lookup) does not open $file ($type) with the program"
    done
    echo "install: xdg-mime's types through $lookup open the media with the program"
done
release=$(sed -n 's|.*<release version="\([^"]*\)".*|\1|p' "$metainfo" | head -n 1)
[ "$("$usr/bin/odtwarzacz" --version)" = "Odtwarzacz $release" ] ||
    fail "the installed program's version is not the metainfo's newest release $release"
# The installed program finds its engine in the installed library folder, relative to its own,
# and loads it once a file needs it: here one added to its list, whose length it reads.
runtime=$(mktemp -d)
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$runtime XDG_CONFIG_HOME=$runtime XDG_CACHE_HOME=$runtime \
    "$usr/bin/odtwarzacz" --dodaj "$fixtures/tone.wav" &
player=$!
for _ in $(seq 200); do
    grep -qF "$engine" "/proc/$player/maps" 2>/dev/null && break
    sleep 0.1
done
loaded=$(grep -cF "$engine" "/proc/$player/maps" 2>/dev/null || true)
kill "$player" 2>/dev/null || true
wait "$player" 2>/dev/null || true
rm -rf "$runtime"
[ "${loaded:-0}" -gt 0 ] || fail "the installed program did not load its engine $engine"

echo "install: $(echo "$installed" | wc -l) files, all valid"
