#!/usr/bin/env bash
# The built program's command line with no display at all: help, version and
# every mistake are answered on stdout or stderr with the right exit code,
# before anything connects to a windowing system; a named folder becomes the
# working directory of the started program.
# Usage: cli.sh PROGRAM VERSION
set -uo pipefail
prog=$1
version=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/cli.XXXXXX")
app_pid=""
cleanup() {
    [ -z "$app_pid" ] || { kill "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null; }
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

mkdir "$work/here" "$work/Bücher"
touch "$work/datei.txt"
cd "$work/here"

# Runs the program with no display and compares exit code, stdout, stderr.
check() {
    local name=$1 want_rc=$2 want_out=$3 want_err=$4
    shift 4
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prog" "$@" >"$work/out" 2>"$work/err"
    local rc=$?
    [ "$rc" -eq "$want_rc" ] || fail "$name: exit code $rc, expected $want_rc ($(head -c 300 "$work/err"))"
    [ "$(cat "$work/out")" = "$want_out" ] || fail "$name: stdout was [$(cat "$work/out")], expected [$want_out]"
    [ "$(cat "$work/err")" = "$want_err" ] || fail "$name: stderr was [$(cat "$work/err")], expected [$want_err]"
    [ -z "$(ls -A "$work/here")" ] || fail "$name: the program left files behind: $(ls -A "$work/here")"
}

help_text=$(env -u DISPLAY -u QT_QPA_PLATFORM "$prog" --help 2>/dev/null)
[ "$(head -1 <<<"$help_text")" = "Aufruf: $prog [Optionen] [ORDNER]" ] || fail "--help: first line [$(head -1 <<<"$help_text")]"
grep -qx '  -k, --katalogordner  Arbeitet im eigenen Katalogordner „Bibliothek“ im' <<<"$help_text" ||
    fail "--help does not list --katalogordner: $help_text"

hint='Hilfe: bibliothek --help'
check "--help" 0 "$help_text" "" --help
check "-h" 0 "$help_text" "" -h
check "--version" 0 "bibliothek $version" "" --version
check "unknown option" 2 "" $'bibliothek: unbekannte Option „--drucker“\n'"$hint" --drucker
check "unknown short option" 2 "" $'bibliothek: unbekannte Option „-q“\n'"$hint" -q
check "missing folder" 2 "" "bibliothek: der Ordner „$work/fehlt“ lässt sich nicht öffnen: Datei oder Verzeichnis nicht gefunden"$'\n'"$hint" "$work/fehlt"
check "file as folder" 2 "" "bibliothek: „$work/datei.txt“ ist kein Ordner"$'\n'"$hint" "$work/datei.txt"
check "two folders" 2 "" $'bibliothek: nur ein Ordner kann angegeben werden, nicht 2\n'"$hint" "$work" "$work/Bücher"
check "folder and -k" 2 "" $'bibliothek: entweder ein Ordner oder --katalogordner, nicht beides\n'"$hint" -k "$work"

HOME= check "-k with HOME empty" 1 "" "bibliothek: --katalogordner braucht die Umgebungsvariable HOME, sie ist nicht gesetzt oder leer" -k
[ ! -e /Documents ] || fail "-k with HOME empty made /Documents"

# Started with a folder, the program works there (offscreen, as no display);
# Qt's own options are Qt's, and a folder name need not be valid UTF-8.
latin1=$'Vereinsb\xfccher'
mkdir "$work/$latin1"
for args in "Bücher" "-platform offscreen $latin1"; do
    read -r -a words <<<"$args"
    folder=${words[-1]}
    words[-1]="$work/$folder"
    QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work" "$prog" "${words[@]}" >"$work/app.log" 2>&1 &
    app_pid=$!
    deadline=$((SECONDS + 20))
    until [ "$(readlink "/proc/$app_pid/cwd" 2>/dev/null)" = "$work/$folder" ]; do
        if ! kill -0 "$app_pid" 2>/dev/null; then
            fail "started with $args, the program ended: $(cat "$work/app.log")"
            break
        fi
        if [ $SECONDS -ge $deadline ]; then
            fail "the program does not work in the folder it was given: $(readlink "/proc/$app_pid/cwd")"
            break
        fi
        sleep 0.05
    done
    # Its lock lies in the folder, found by its bytes.
    until [ -e "$work/$folder/buchkart.dat.lock" ] || [ $SECONDS -ge $deadline ]; do sleep 0.05; done
    [ -e "$work/$folder/buchkart.dat.lock" ] || fail "started with $args, no lock in the folder"
    kill "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
    app_pid=""
done

[ "$failures" -eq 0 ] || exit 1
echo "all command-line checks passed"
