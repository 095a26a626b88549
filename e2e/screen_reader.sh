#!/usr/bin/env bash
# The real program as a screen reader sees it: on a private X server and a
# private desktop accessibility bus, e2e/screen_reader.py reads the windows'
# controls and presses their buttons through the bus; the data file it saves
# must hold exactly the edited records.
#   screen_reader.sh path/to/bibliothek
# Exits 77 (skipped) only when no X server can be started.

here=$(cd "$(dirname "$0")" && pwd)
prog=$(readlink -f "${1:?usage: screen_reader.sh path/to/bibliothek}")
# A session bus of its own, so that nothing else on the machine answers.
if [ -z "${SCREEN_READER_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null || { echo "FAIL: dbus-run-session is missing" >&2; exit 1; }
    SCREEN_READER_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
source "$here/lib.sh"
[ -x "$prog" ] || fail "no program at $prog"
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || fail "$launcher is missing (scripts/install-deps.sh --tests installs it)"
/usr/bin/python3 -c "import pyatspi" 2>/dev/null || fail "python3-pyatspi is missing (scripts/install-deps.sh --tests installs it)"
start_xvfb

"$launcher" --launch-immediately >"$work/bus.log" 2>&1 &
bus_pid=$!
trap 'kill "$bus_pid" 2>/dev/null; wait "$bus_pid" 2>/dev/null; cleanup' EXIT

records=(
    "Brandner, Hedwig|Die Mühle am Kaltenbach|A-003|1987|S"
    "Okonkwo, Lisa|Sternenstaub über Lübeck|A-001|2004|T"
    "Faltermeier, Rosa|Das Jahr der stillen Wasser|A-002|1999|"
)
dat_bytes "${records[@]}" >"$folder/buchkart.dat"
cp1252_lines "Liesmich" "" "Die Bücher der Vereinsbibliothek." >"$folder/liesmich.txt"

step="reading the windows through the accessibility bus"
# Qt speaks to the bus when a screen reader asks for it; here none runs.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# The reader listens before the program starts: Qt asks which events are
# listened to when it joins the bus, and may miss a listener that comes
# while it does.
E2E_TIMEOUT=$E2E_TIMEOUT /usr/bin/python3 "$here/screen_reader.py" "$folder" "$work/listening" &
reader_pid=$!
wait_until "the screen reader to listen" test -e "$work/listening"
start_program
wait "$reader_pid" || fail "the screen reader's view is wrong"

step="the saved edit"
records[0]="Brandner, Hedwig|Die Mühle am Kaltenbach|A-003|1999|S"
records[1]="Okonkwo, Lisa|Sternenstaub über Lübeck|A-001|1988|T"
dat_bytes "${records[@]}" >"$work/expected.dat"
expect_file buchkart.dat "$work/expected.dat"
echo "PASS: the screen reader's view"
