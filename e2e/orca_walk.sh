#!/usr/bin/env bash
# A blind librarian's walk with the real screen reader: Orca on a private X
# server and a private session and accessibility bus, speaking through
# speech-dispatcher, whose output module writes every phrase to a file
# instead of a sound card (ALSA's null device stands in for the card). The
# program is driven by keys only; every check is on what Orca said.
#   orca_walk.sh path/to/bibliothek
# Exits 77 (skipped) only when no X server can be started; a missing Orca
# or speech-dispatcher is a failure.

here=$(cd "$(dirname "$0")" && pwd)
prog=$(readlink -f "${1:?usage: orca_walk.sh path/to/bibliothek}")
# A session bus of its own, so that nothing else on the machine answers.
if [ -z "${ORCA_WALK_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null || { echo "FAIL: dbus-run-session is missing" >&2; exit 1; }
    ORCA_WALK_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
source "$here/lib.sh"
[ -x "$prog" ] || fail "no program at $prog"
launcher=/usr/libexec/at-spi-bus-launcher
for tool in "$launcher" orca speech-dispatcher; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh --tests installs it)"
done
start_xvfb

# Orca, speech-dispatcher and the program keep their settings, sockets and
# caches here; Orca and its messages in English, the program's own texts
# are German anyway.
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/home/.config"
export LC_ALL=C.UTF-8
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher/modules"
spoken="$work/spoken.txt"
: >"$spoken"
printf 'pcm.!default { type null }\n' >"$HOME/.asoundrc"
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<CONF
AudioOutputMethod "alsa"
AddModule "datei" "sd_generic" "datei.conf"
DefaultModule datei
CONF
# One line a phrase (the module may still start a new line after a full
# stop inside one, as in "Buch-Nr. push button"); the module hands the text
# over in the language's character set, UTF-8 for every language Orca may
# ask for.
cat >"$XDG_CONFIG_HOME/speech-dispatcher/modules/datei.conf" <<CONF
GenericDelimiters ""
GenericMaxChunkLength 100000
GenericExecuteSynth "printf '%s\\\\n' \\'\$DATA\\' >> $spoken"
AddVoice "en" "male1" "datei"
AddVoice "de" "male1" "datei"
GenericLanguage "en" "en" "utf-8"
GenericLanguage "en-us" "en" "utf-8"
GenericLanguage "de" "de" "utf-8"
CONF

bus_pid="" speech_pid="" orca_pid=""
gone() { ! kill -0 "$1" 2>/dev/null; }
stop_own() {
    local pid
    for pid in "$orca_pid" "$speech_pid" "$bus_pid"; do
        [ -n "$pid" ] || continue
        kill "$pid" 2>/dev/null
        # Orca says goodbye first; one that takes too long is ended.
        E2E_TIMEOUT=10 wait_until_quiet "process $pid to end" gone "$pid" || kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    cleanup
}
# wait_until without failing: true when the condition came within the time.
wait_until_quiet() {
    local deadline=$((SECONDS + E2E_TIMEOUT))
    shift
    until "$@"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.05
    done
}
trap stop_own EXIT

# What Orca said, from the mark set before the last keys on.
mark_at=0
mark() { mark_at=$(wc -l <"$spoken"); }
since_mark() { tail -n +"$((mark_at + 1))" "$spoken"; }
heard() { since_mark | grep -qE -- "$1"; }

# Waits until Orca has said something matching the pattern since the mark.
hear() {
    local what=$1 pattern=$2 seconds=${3:-$E2E_TIMEOUT}
    local deadline=$((SECONDS + seconds))
    until heard "$pattern"; do
        if [ -n "$orca_pid" ] && gone "$orca_pid"; then
            echo "--- Orca's output ---" >&2
            tail -20 "$work/orca.log" >&2
            fail "Orca ended before it said $what"
        fi
        if [ $SECONDS -ge $deadline ]; then
            echo "--- Orca said since the step began ---" >&2
            since_mark >&2
            fail "Orca did not say $what"
        fi
        sleep 0.05
    done
}

# Keys pressed after a new mark.
keys() {
    mark
    xdotool key --delay 40 "$@" || fail "xdotool key $* failed"
}

# There is no window manager: what one does for a window that opens, it
# gets the keyboard.
give_keyboard() {
    wait_window "$1"
    xdotool windowfocus --sync "$win_id" || fail "cannot give the window \"$1\" the keyboard"
}

# Orca is one per user: another one (another test run) would make it end
# at once, so its end is waited for.
no_other_orca() { ! pgrep -u "$(id -u)" -x orca >/dev/null; }

step="speech-dispatcher writing to a file"
speech-dispatcher -s -t 0 >"$work/speechd.log" 2>&1 &
speech_pid=$!
"$launcher" --launch-immediately >"$work/bus.log" 2>&1 &
bus_pid=$!
E2E_TIMEOUT=180 wait_until "other Orca runs of this user to end" no_other_orca

step="Orca's start"
# ORCA_DEBUG=1 leaves Orca's own record of every event beside the test.
debug=()
[ -n "${ORCA_DEBUG:-}" ] && debug=(--debug-file="$E2E_OUT/orca-debug.txt")
orca -d braille "${debug[@]}" >"$work/orca.log" 2>&1 &
orca_pid=$!
hear "that it is on" "Screen reader on" 60

records=(
    "Brandner, Hedwig|Die Mühle am Kaltenbach|A-003|1987|S"
    "Okonkwo, Lisa|Sternenstaub über Lübeck|A-001|2004|T"
    "Faltermeier, Rosa|Das Jahr der stillen Wasser|A-002|1999|"
)
dat_bytes "${records[@]}" >"$folder/buchkart.dat"
cp "$folder/buchkart.dat" "$work/expected.dat"
cp1252_lines "Liesmich zur Vereinsbibliothek" "Die Bücher stehen nach Fächern." "" "Ende." >"$folder/liesmich.txt"

step="start: the title heard"
mark
start_program
give_keyboard "Quellborn-Bibliothek"
hear "the window's title" "^Quellborn-Bibliothek" 60
hear "the first field" "^Autor"

step="Tab through every control"
controls=(
    "Titel" "Buch-Nr" "Jahr" "Fach" "Vorwärts" "Zurück" "Ende" "Lfd Nr suchen" "Suchen"
    "Datei speichern" "Neu-Eintrag" "Suchtext" "Gesuchte laufende Nummer" "Eintrag löschen"
    "Karte drucken" "Excel Export .txt" "Excel Import .csv" "Sortieren"
    # The five option buttons are one Tab stop; the arrow keys move between them.
    "Nach Autor sortieren" "Vergebene Buch-Nr." "Fehlende Buch-Nr." "Fächer neu zählen" "Liste drucken Fehlende"
    "Liste drucken Alle" "Info" "Autor"
)
for name in "${controls[@]}"; do
    keys Tab
    quoted=$(printf '%s' "$name" | sed 's/[][\.*^$+?(){}|]/\\&/g')
    hear "the name \"$name\" after Tab" "^$quoted([ :.]|$)"
    count=$(since_mark | grep -cE -- "^$quoted([ :.]|$)")
    [ "$count" -eq 1 ] || fail "Orca said \"$name\" $count times after one Tab"
done

step="Page Down: position and author"
keys Next
hear "the record's position" "Eintrag 1 von 3: Brandner, Hedwig – Die Mühle am Kaltenbach"
# Whether Orca reads the field that has the focus as well depends on when
# it sees the key's release; when it does, it reads the whole text.
! heard "^Brandner, Hedwi$" || fail "Orca read the author field one letter short"

step="Tab into a field: its whole text"
keys Tab
# The field's text is selected as the focus enters it, and read so.
hear "the title field" "^Titel"
hear "the title field's whole text" "^Die Mühle am Kaltenbach( selected)?\.?$"
keys shift+Tab
hear "the author field's whole text" "^Brandner, Hedwig( selected)?\.?$"

step="a search without a hit"
keys ctrl+f
hear "the search box" "^Suchtext"
mark
xdotool type --delay 40 "Zzyzx Quatsch" || fail "xdotool type failed"
keys Return
hear "the miss" "Nicht gefunden: Zzyzx Quatsch"

step="Ctrl+S"
keys ctrl+s
hear "the save" "3 Einträge gespeichert in buchkart\.dat"
expect_file buchkart.dat "$work/expected.dat"

step="Orca's read-title command"
keys KP_Insert+KP_Enter
hear "the title" "^Quellborn-Bibliothek"

step="Ctrl+Left at the end of a field"
keys ctrl+f End
# Ctrl is held until Orca has spoken, so that it takes the key for a word
# step, as a person's slower fingers make it.
mark
xdotool keydown ctrl key Left || fail "xdotool key ctrl+Left failed"
hear "the word before the caret" "^Quatsch"
xdotool keyup ctrl
keys Next
hear "that the program still answers" "Eintrag 2 von 3: Okonkwo, Lisa – Sternenstaub über Lübeck"
keys Prior
hear "the first record again" "Eintrag 1 von 3: Brandner, Hedwig"

step="F1 and the viewer"
keys F1
hear "the viewer's title" "^Text ansehen"
# "Text ansehen" puts the focus into the text, at its start.
keys space
hear "the viewer's first line" "Liesmich zur Vereinsbibliothek"
keys Down
hear "the viewer's second line" "^Die Bücher stehen nach Fächern\.?$"
keys Escape
give_keyboard "Quellborn-Bibliothek"
hear "the main window back" "^Quellborn-Bibliothek"

step="the delete question answered Nein"
keys ctrl+f Tab Tab
hear "the delete button" "^Eintrag löschen"
keys space
hear "the question" "Achtung - Eintrag wird gelöscht!!!"
keys Tab
hear "the button Nein" "^Nein"
keys space
wait_window_gone "Warnung"
give_keyboard "Quellborn-Bibliothek"
hear "the button again after the box" "^Eintrag löschen"
keys Next
hear "the second record, still there" "Eintrag 2 von 3: Okonkwo, Lisa"
expect_file buchkart.dat "$work/expected.dat"

# Each sentence once: Page Down and Page Up above were pressed twice each
# on different records, the first sentence heard twice in all.
[ "$(grep -c "Eintrag 1 von 3: Brandner, Hedwig – Die Mühle am Kaltenbach" "$spoken")" -eq 2 ] ||
    fail "the sentence for record 1 was not heard exactly twice: $(grep -c "Eintrag 1 von 3" "$spoken")"
echo "PASS: the walk with Orca"
