#!/usr/bin/env bash
# A blind librarian's walk with the real screen reader: Orca in German on a
# private X server and a private session and accessibility bus, speaking
# through speech-dispatcher, whose output module takes the time a voice
# takes and writes every phrase to a file instead of a sound card (ALSA's
# null device stands in for the card), with when it started and whether it
# was spoken to its end. The program is driven by keys only; every check is
# on what Orca said and when: quick keys cut the speech off, a step is
# heard once, where-am-I tells where the window stands, Ctrl+Right speaks
# the first word, and no key is silent.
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
# caches here. Orca speaks German, as the librarians have it: the locale is
# made here from the system's locale sources, so that the machine needs
# none generated.
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$work/locale"
localedef -i de_DE -f UTF-8 "$work/locale/de_DE.UTF-8" >/dev/null 2>&1 ||
    fail "cannot make the locale de_DE.UTF-8 (scripts/install-deps.sh --tests installs locales)"
export LOCPATH="$work/locale"
# This shell keeps the locale it started with (it does not look at LOCPATH
# again); what it starts gets German.
{ export LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 LANGUAGE=de; } 2>/dev/null
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher/modules"
# Every phrase, one line a phrase (the module may still start a new line
# after a full stop inside one), written as its speaking starts; and when
# each starts and ends, which a phrase cut off never does.
spoken="$work/spoken.txt" timing="$work/timing.txt"
: >"$spoken"
: >"$timing"
printf 'pcm.!default { type null }\n' >"$HOME/.asoundrc"
# A voice that takes the time a synthesiser takes, 14 characters a second.
# The module stops a phrase by ending the voice's whole process group, the
# sleep with it, so the end of a phrase cut off is never written.
voice="$work/voice.sh"
cat >"$voice" <<VOICE
#!/usr/bin/env bash
text=\$1
printf '%s\n' "\$text" >>"$spoken"
printf 'start %s %s\n' "\$(date +%s.%N)" "\${text//\$'\n'/ }" >>"$timing"
sleep "\$(awk -v n="\${#text}" 'BEGIN { printf "%.2f", n / 14 }')"
printf 'end %s\n' "\$(date +%s.%N)" >>"$timing"
VOICE
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<CONF
AudioOutputMethod "alsa"
AddModule "stimme" "sd_generic" "stimme.conf"
DefaultModule stimme
CONF
# The module hands the text over in the language's character set, UTF-8
# for every language Orca may ask for.
cat >"$XDG_CONFIG_HOME/speech-dispatcher/modules/stimme.conf" <<CONF
GenericDelimiters ""
GenericMaxChunkLength 100000
GenericExecuteSynth "bash $voice \\'\$DATA\\'"
AddVoice "en" "male1" "stimme"
AddVoice "de" "male1" "stimme"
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
mark_at=0 timing_at=0
mark() {
    mark_at=$(wc -l <"$spoken")
    timing_at=$(wc -l <"$timing")
}
since_mark() { tail -n +"$((mark_at + 1))" "$spoken"; }
heard() { since_mark | grep -qE -- "$1"; }
# The voice's starts and ends since the mark.
timed_since_mark() { tail -n +"$((timing_at + 1))" "$timing"; }
now() { date +%s.%N; }
# When the first phrase since the mark that matches the pattern started.
started_at() { timed_since_mark | awk -v p="$1" '$1 == "start" && index($0, p) { print $2; exit }'; }
# True when the difference of two times is at most the bound, in seconds.
at_most() { awk -v a="$1" -v b="$2" -v bound="$3" 'BEGIN { exit !(a - b <= bound) }'; }
# The voice is silent: its last phrase has ended and nothing has started
# for a second and a half (Orca starts its next phrase at once).
silent() {
    [ "$(tail -n 1 "$timing" | cut -d' ' -f1)" = end ] && ! at_most "$(now)" "$(stat -c %.9Y "$timing")" 1.5
}
wait_silent() { E2E_TIMEOUT=${1:-$E2E_TIMEOUT} wait_until "Orca to stop speaking" silent; }
# The phrases since the mark, Orca's echo of the keys pressed left out.
phrases_since_mark() {
    timed_since_mark | awk '$1 == "start" { $1 = ""; $2 = ""; sub(/^  /, ""); print }' |
        grep -vxE "$1" || true
}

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
hear "that it is on" "^Bildschirmleser an" 60

records=(
    "Brandner, Hedwig|Die Mühle am Kaltenbach|A-003|1987|S"
    "Okonkwo, Lisa|Sternenstaub über Lübeck|A-001|2004|T"
    "Faltermeier, Rosa|Das Jahr der stillen Wasser|A-002|1999|"
    "Lindqvist, Jonas|Wege durch das Hochmoor im Herbst|B-010|2011|S"
    "Petersen, Milena|Die Uhrmacherin von Kronstadt|B-011|1995|G"
    "Achterberg, Klaus|Sieben Briefe an einen Gärtner|B-012|2008|T"
    "Rautenberg, Ida|Das Haus hinter den Weiden|B-013|1979|"
)
dat_bytes "${records[@]}" >"$folder/buchkart.dat"
cp "$folder/buchkart.dat" "$work/expected.dat"
cp1252_lines "Liesmich zur Vereinsbibliothek" "Die Bücher stehen nach Fächern." "" "Ende." >"$folder/liesmich.txt"
sentence4="Eintrag 4 von 7: Lindqvist, Jonas – Wege durch das Hochmoor im Herbst"
sentence5="Eintrag 5 von 7: Petersen, Milena – Die Uhrmacherin von Kronstadt"

step="start: the title, and where the window stands"
mark
start_program
give_keyboard "Quellborn-Bibliothek"
hear "the window's title" "^Quellborn-Bibliothek" 60
# The field's label tells of the window: no book chosen yet, how many.
hear "the first field, no book chosen and the count" "^Autor: Kein Buch gewählt, 7 Einträge" 30

step="where am I, on row 0"
keys KP_Enter
hear "where the window stands" "^Autor: Kein Buch gewählt, 7 Einträge"

step="no silent key on row 0"
keys alt+odiaeresis
hear "that no book is chosen to delete" "Kein Buch gewählt, nichts zu löschen"
has_window "Warnung" && fail "Eintrag löschen asked about a book on row 0"
keys F5
hear "the count" "^(Benachrichtigung )?7 Einträge\.?$"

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

step="five quick Page Downs: each cuts the last sentence off"
wait_silent
mark
xdotool key --delay 300 Next Next Next Next Next || fail "xdotool key failed"
last_key=$(now)
hear "the fifth book" "$sentence5"
begun=$(started_at "$sentence5")
at_most "$begun" "$last_key" 2 ||
    fail "the fifth book's sentence began $(awk -v a="$begun" -v b="$last_key" 'BEGIN { print a - b }') s after the last key"
wait_silent 30
ended=$(tail -n 1 "$timing" | cut -d' ' -f2)
at_most "$ended" "$last_key" 9 ||
    fail "Orca spoke until $(awk -v a="$ended" -v b="$last_key" 'BEGIN { print a - b }') s after the last key"
# A book stepped over is never spoken to its end.
timed_since_mark | awk '
    $1 == "start" { open = ($0 ~ /Eintrag [1-4] von 7/) ? $0 : ""; next }
    $1 == "end" && open != "" { print "spoken to its end: " open; bad = 1; open = "" }
    END { exit bad }' || fail "a book passed over was read in full"

step="one step, heard once"
keys Prior
hear "the fourth book" "$sentence4"
wait_silent
said=$(phrases_since_mark "Bild auf ?")
[ "$said" = "Benachrichtigung $sentence4." ] || [ "$said" = "$sentence4" ] ||
    fail "one Page Up was heard as: $said"

step="where am I, on a book"
keys KP_Enter
hear "the book's place" "^Autor: Eintrag 4 von 7"

step="Tab into a field: its whole text, once"
wait_silent
keys Tab
hear "the title field and where the window stands" "^Titel: Eintrag 4 von 7"
# The field's text is selected as the focus enters it, and read so.
hear "the title field's whole text" "^Wege durch das Hochmoor im Herbst( ausgewählt)?\.?$"
wait_silent
count=$(since_mark | grep -c "Wege durch das Hochmoor im Herbst")
[ "$count" -eq 1 ] || fail "the title's text was heard $count times after one Tab"

step="Home, then Ctrl+Right: the first word"
keys Home
wait_silent
# Ctrl is held until Orca has spoken, so that it takes the key for a word
# step, as a person's slower fingers make it.
mark
xdotool keydown ctrl key Right || fail "xdotool key ctrl+Right failed"
hear "the first word" "^Wege ?$"
xdotool keyup ctrl
keys shift+Tab
hear "the author field's whole text" "^Lindqvist, Jonas( ausgewählt)?\.?$"

step="a search without a hit"
keys ctrl+f
hear "the search box" "^Suchtext"
mark
xdotool type --delay 40 "Zzyzx Quatsch" || fail "xdotool type failed"
# The echo of the typed letters is over before Return, as a listener waits
# for it; on a busy machine the keys would otherwise pile up.
wait_silent
keys Return
hear "the miss" "Nicht gefunden: Zzyzx Quatsch"

step="Ctrl+S"
keys ctrl+s
hear "the save" "7 Einträge gespeichert in buchkart\.dat"
expect_file buchkart.dat "$work/expected.dat"

step="Orca's read-title command"
keys KP_Insert+KP_Enter
hear "the title" "^Quellborn-Bibliothek"

step="Ctrl+Left at the end of a field"
keys ctrl+f End
mark
xdotool keydown ctrl key Left || fail "xdotool key ctrl+Left failed"
hear "the word before the caret" "^Quatsch"
xdotool keyup ctrl
keys Next
hear "that the program still answers" "$sentence5"
keys Prior
hear "the fourth record again" "$sentence4"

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
hear "the fifth record, still there" "$sentence5"
expect_file buchkart.dat "$work/expected.dat"
echo "PASS: the walk with Orca"
