#!/usr/bin/env bash
# Makes the Debian package and tries it as a librarian meets it: lintian,
# AppStream and desktop-entry checks, "apt-get install", the installed
# program's version, the menu entry's command started on a private X server
# with a fresh home (the catalogue folder made with the readme in it, the
# main window up, "Info" then "Text ansehen" drawing the readme), and
# "apt-get remove", which must leave nothing of the package behind.
# Needs root (apt-get) and what scripts/install-deps.sh --tests installs.
set -uo pipefail
cd "$(dirname "$0")/.."
top=$PWD

bash scripts/package.sh >/dev/null || { echo "FAIL: the package could not be built" >&2; exit 1; }
deb=$(readlink -f build/package/bibliothek_*.deb)
version=$(dpkg-deb -f "$deb" Version)

mkdir -p build/package-test
export E2E_OUT=$top/build/package-test
# shellcheck source=../e2e/lib.sh
source e2e/lib.sh
installed=""

remove_package() {
    if [ -n "$installed" ]; then
        DEBIAN_FRONTEND=noninteractive apt-get remove -o DPkg::Lock::Timeout=300 -y -qq bibliothek >/dev/null 2>&1
        installed=""
    fi
}
trap 'remove_package; cleanup' EXIT

step="lintian"
lintian -I "$deb" >"$work/lintian.txt" 2>&1
grep -v '^running with root privileges' "$work/lintian.txt"
if grep -q '^E:' "$work/lintian.txt"; then
    fail "lintian reports errors on $(basename "$deb")"
fi
# Built with all of Debian's hardening and stripped as Debian strips.
if grep -E '^[EWI]: bibliothek: (hardening-|binary-has-unneeded-section)' "$work/lintian.txt"; then
    fail "lintian finds the binary not hardened or not stripped as Debian strips"
fi
log "lintian: no errors ($(grep -c '^W:' "$work/lintian.txt") warnings, $(grep -c '^I:' "$work/lintian.txt") notes)"

step="apt-get install"
if ! DEBIAN_FRONTEND=noninteractive apt-get install -o DPkg::Lock::Timeout=300 -y -qq --no-install-recommends "$deb" >"$work/apt.log" 2>&1; then
    cat "$work/apt.log" >&2
    fail "apt-get install $deb failed"
fi
installed=yes
dpkg -L bibliothek >"$work/files"
log "installed $(basename "$deb"): $(wc -l <"$work/files") paths"

step="installed files"
desktop=/usr/share/applications/de.quellborn.bibliothek.desktop
metainfo=/usr/share/metainfo/de.quellborn.bibliothek.metainfo.xml
for f in "$desktop" "$metainfo" /usr/bin/bibliothek /usr/share/bibliothek/liesmich.txt \
    /usr/share/man/man1/bibliothek.1.gz /usr/share/doc/bibliothek/copyright \
    /usr/share/doc/bibliothek/README.md.gz \
    /usr/share/icons/hicolor/scalable/apps/de.quellborn.bibliothek.svg; do
    grep -qx "$f" "$work/files" || fail "the package does not install $f"
done
for size in 48 64 128 256; do
    icon=/usr/share/icons/hicolor/${size}x${size}/apps/de.quellborn.bibliothek.png
    [[ $(file -b "$icon") == "PNG image data, $size x $size, 8-bit/color RGBA"* ]] ||
        fail "$icon is not a square transparent PNG of $size px: $(file -b "$icon")"
done
out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ] || fail "desktop-file-validate: $out"
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
[ "$(bibliothek --version)" = "bibliothek $version" ] ||
    fail "the installed bibliothek --version says \"$(bibliothek --version)\", not \"bibliothek $version\""
log "desktop entry and metainfo valid; bibliothek --version: $(bibliothek --version)"

step="menu start"
start_xvfb
home=$work/home
mkdir -p "$home/.config" "$work/runtime"
chmod 700 "$work/runtime"
# A German desktop's documents folder.
printf 'XDG_DOCUMENTS_DIR="$HOME/Dokumente"\n' >"$home/.config/user-dirs.dirs"
folder=$home/Dokumente/Bibliothek
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[[ $exec_line != *%* ]] || fail "the menu entry's command has field codes this test does not fill: $exec_line"
# The printing system is asked through a socket that does not exist: never
# a printer of this machine.
(cd / && exec env -i PATH=/usr/bin:/bin HOME="$home" DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$work/runtime" \
    LANG=C.UTF-8 CUPS_SERVER="$work/kein-cups.sock" sh -c "exec $exec_line") >"$work/app.log" 2>&1 &
app_pid=$!
main_title="Quellborn-Bibliothek"
win_id=$(timeout "$E2E_TIMEOUT" xdotool search --sync --onlyvisible --name "^$main_title\$" 2>/dev/null | head -1)
[ -n "$win_id" ] || fail "no window \"$main_title\" after starting \"$exec_line\""
main=$win_id
[ "$(readlink "/proc/$app_pid/cwd")" = "$folder" ] ||
    fail "the program works in $(readlink "/proc/$app_pid/cwd"), not in $folder"
cmp -s "$folder/liesmich.txt" /usr/share/bibliothek/liesmich.txt || fail "$folder/liesmich.txt is not the installed readme"
wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[[ $(xprop -id "$main" WM_CLASS) == *", \"$wm_class\"" ]] ||
    fail "WM_CLASS is $(xprop -id "$main" WM_CLASS), the menu entry expects $wm_class"
[[ $(xprop -id "$main" -len 8 _NET_WM_ICON) == "_NET_WM_ICON(CARDINAL) = "* ]] || fail "the window has no icon"
log "the menu entry made $folder with the readme and opened \"$main_title\" (WM_CLASS $wm_class)"

step="Karte drucken"
# No printer can be used here: the box offers the card as a PDF beside the
# catalogue ("Ja" preselected), then offers to open it (Escape: not opened).
click "$main" 7440 3360 1575 495 # "Karte drucken"
wait_window "Warnung"
wait_until "the box \"Warnung\" to take the keyboard focus" focus_is "$win_id"
asked=$win_id
xdotool key Return || fail "xdotool key Return failed"
pdf_written() { [ "$(head -c 5 "$folder/Karte.pdf" 2>/dev/null)" = "%PDF-" ]; }
wait_until "Karte.pdf in $folder" pdf_written
offered() { xdotool search --name '^Warnung$' 2>/dev/null | grep -qvx "$asked"; }
wait_until "the box that offers to open Karte.pdf" offered
answer_box Warnung Escape
log "\"Karte drucken\" without a printer wrote Karte.pdf ($(stat -c %s "$folder/Karte.pdf") bytes)"

step="Info, Text ansehen"
click "$main" 1800 960 735 375 # "Info"
wait_window "Text ansehen"
viewer=$win_id
text_bottom=$((8280 / 15))
drawn_in() { [ "$(drawn_height "$viewer" "$text_bottom")" -gt 0 ]; }
blank() { [ "$(drawn_height "$viewer" "$text_bottom")" -eq 0 ]; }
# Until Qt paints it, a window just shown holds whatever the screen showed.
wait_until "a blank viewer before \"Text ansehen\"" blank
click "$viewer" 6000 8280 1815 495 # "Text ansehen"
wait_until "the readme drawn in the viewer" drawn_in
log "\"Text ansehen\" drew the readme, $(drawn_height "$viewer" "$text_bottom") pixels high"
click "$viewer" 8040 8280 1095 495 # "Zurück"
wait_window "$main_title"
click "$win_id" 9600 4680 1335 615 # "Ende"
wait_program_end

step="apt-get remove"
DEBIAN_FRONTEND=noninteractive apt-get remove -o DPkg::Lock::Timeout=300 -y -qq bibliothek >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; fail "apt-get remove bibliothek failed"; }
installed=""
left=()
while read -r path; do
    # Folders such as /usr/share/icons stay for the packages that share them.
    if [ -e "$path" ] && ! dpkg -S "$path" >/dev/null 2>&1; then
        left+=("$path")
    fi
done <"$work/files"
[ ${#left[@]} -eq 0 ] || fail "apt-get remove left behind: ${left[*]}"
[ -f "$folder/liesmich.txt" ] || fail "removing the package took the librarian's folder $folder"
log "removed; nothing of the package is left, $folder stays"
echo "PASS: the Debian package"
