#!/usr/bin/env bash
# A librarian's day with the real program on a private X server: every step
# is a mouse click at a control's place or keys typed on a German keyboard,
# and every step that saves is checked against the bytes the files must hold.
#   librarian_day.sh path/to/bibliothek
# Exits 77 (skipped) only when no X server can be started.

here=$(cd "$(dirname "$0")" && pwd)
prog=$(readlink -f "${1:?usage: librarian_day.sh path/to/bibliothek}")
source "$here/lib.sh"
[ -x "$prog" ] || fail "no program at $prog"
start_xvfb

# The main window's controls: left, top, width, height in twips.
declare -A c=(
    [Command1]="1800 960 735 375"
    [cmdAkt]="11040 840 375 375"
    [adrAutor]="240 2280 3495 375"
    [adrTitel]="3840 2280 3975 375"
    [adrNr]="7920 2280 1575 375"
    [adrJahr]="9600 2280 1335 375"
    [adrKz]="11040 2280 495 375"
    [Option3]="8520 2880 255 255"
    [cmdSortierNr]="2040 2760 1335 495"
    [cmdzurueck]="480 3480 1335 495"
    [cmdVor]="2040 3480 1335 495"
    [cndLoesch]="5520 3360 1695 495"
    [cmdNeu]="9240 3360 1695 495"
    [cmdNr]="3840 3960 1335 615"
    [cmdImport]="5520 3960 1695 615"
    [cmdSpeichern]="9240 3960 1695 615"
    [txtSuchen]="480 4320 1335 375"
    [cmdSuchen]="2160 4320 1215 495"
    [cmdNrfehl]="3840 4680 1335 615"
    [cmdExport]="5520 4680 1695 615"
    [cmdEnde]="9600 4680 1335 615"
    [txtNrsuch]="480 4920 1335 375"
    [cmdNrSuch]="1920 4920 1455 495"
)
main_title="Quellborn-Bibliothek"

press() {
    # shellcheck disable=SC2086
    click "$main" ${c[$1]}
}
fill() {
    # shellcheck disable=SC2086
    type_into "$main" ${c[$1]} "$2"
}

# The title shows "*" while the catalogue holds changes not yet saved.
title_is() { [ "$(xdotool getwindowname "$1" 2>/dev/null)" = "$2" ]; }
expect_marked() { wait_until "the mark of unsaved changes in the title" title_is "$main" "$main_title*"; }

# "Datei speichern" (or the keys given), then the data file must hold
# exactly these records and the title no mark.
save_and_expect() {
    save_by "press cmdSpeichern" "$@"
}
save_by() {
    local how=$1 before
    shift
    before=$(file_sig "$folder/buchkart.dat")
    $how
    wait_rewritten buchkart.dat "$before"
    dat_bytes "$@" >"$work/expected.dat"
    expect_file buchkart.dat "$work/expected.dat"
    wait_until "the title without the mark of unsaved changes" title_is "$main" "$main_title"
}
keys() { xdotool key "$@" || fail "xdotool key $* failed"; }
press_save_and_yes() {
    press cmdSpeichern
    answer_box Warnung alt+j
}

# The viewer's buttons, in twips.
viewer_title="Text ansehen"
view_show=(6000 8280 1815 495)
view_back=(8040 8280 1095 495)
viewer_text_bottom=$((8280 / 15)) # drawn text above the buttons

# In the open viewer: "Text ansehen" must draw the file's `lines` lines, two
# empty ones and "Gespeichert in …"; "Zurück" must clear and hide it.
view_file() {
    local name=$1 lines=$2 viewer height
    wait_window "$viewer_title"
    viewer=$win_id
    [ "$(window_size "$viewer")" = "622x604" ] || fail "the viewer is $(window_size "$viewer"), not 622x604"
    # Until Qt paints it, a window just shown holds whatever the screen
    # showed there; once painted it must be blank above its buttons.
    wait_until "a blank viewer before \"Text ansehen\"" blank_viewer "$viewer"
    click "$viewer" "${view_show[@]}"
    wait_until "text drawn in the viewer" drawn_in "$viewer"
    # A line of 10-point text is 13 to 17 pixels apart from the next, and the
    # last one drawn, naming the file, adds its own height of 8 to 20. A busy
    # machine may show the window between two paints: the height is looked
    # at until it fits, and the last one seen is told if it never does.
    local total=$((lines + 3))
    text_fits() {
        height=$(drawn_height "$viewer" "$viewer_text_bottom")
        [ "$height" -ge $(((total - 1) * 13 + 8)) ] && [ "$height" -le $(((total - 1) * 17 + 20)) ]
    }
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until text_fits; do
        [ $SECONDS -lt $deadline ] || fail "the viewer's text for $name is $height pixels high, not $total lines"
        sleep 0.05
    done
    log "$name drawn: $height pixels high for $total lines"
    click "$viewer" "${view_back[@]}"
    wait_window_gone "$viewer_title"
}

drawn_in() { [ "$(drawn_height "$1" "$viewer_text_bottom")" -gt 0 ]; }
blank_viewer() { [ "$(drawn_height "$1" "$viewer_text_bottom")" -eq 0 ]; }

# A report: its button writes the file (header with today's date, then the
# given lines) and opens the viewer on it.
report_and_view() {
    local button=$1 name=$2 lines=$3 header=$4
    shift 4
    local today
    today=$(date +%d.%m.%Y)
    press "$button"
    wait_until "$name to be written" test -e "$folder/$name"
    # A run across midnight may write either date.
    cp1252_lines "$(printf "$header" "$today")" "$@" >"$work/expected.rep"
    if ! same_bytes "$folder/$name" "$work/expected.rep"; then
        cp1252_lines "$(printf "$header" "$(date +%d.%m.%Y)")" "$@" >"$work/expected.rep"
    fi
    expect_file "$name" "$work/expected.rep"
    view_file "$name" "$lines"
}

# ---------------------------------------------------------------- the files
# The catalogue as the day begins. Book numbers are unique so that sorting
# by them has one right answer.
records=(
    "Brandner, Hedwig|Die Mühle am Kaltenbach|A-003|1987|S"
    "Okonkwo, Lisa|Sternenstaub über Lübeck|A-001|2004|T"
    "Weißgerber, Anton|Alte Märchen aus dem Hügelland|B-002|1952|SG"
    "Faltermeier, Rosa|Das Jahr der stillen Wasser|A-002|1999|"
    "Özdemir, Ümran|Äpfel im Herbst|B-001|2011|U"
)
dat_bytes "${records[@]}" >"$folder/buchkart.dat"
cp1252_lines "Autor;Titel;Buch-Nr;Jahr;Fach" \
    "Lindqvist, Åsa;Der Fjord;C-001;1990;S;überzählig" \
    "\"Huber\";Brot & Spiele;C-002;2001;" \
    "Krämer, Jörg;Die Straße nach Süden;C-004;1975;TG" >"$folder/buchkart.csv"
cp1252_lines "Liesmich" "" "Die Buchkartei der Vereinsbibliothek." \
    "Änderungen werden erst mit \"Datei speichern\" übernommen." \
    "Viel Freude beim Stöbern!" >"$folder/liesmich.txt"

# ---------------------------------------------------------------- the day
start_program

step="start-up"
wait_window "$main_title"
main=$win_id
size=$(window_size "$main")
[ "$size" = "785x381" ] || fail "the main window is $size, not 785x381"
log "main window up ($size)"

step="typing while no record is current, then saving"
# Right after start no record is current: the save asks whether what is
# typed there is to become a new record; "Nein" throws it away.
fill adrAutor "Notiz für später"
fill adrJahr "1900"
save_discarding() {
    press cmdSpeichern
    answer_box Warnung alt+n
}
save_by save_discarding "${records[@]}"
log "saved with no record current, the typed text thrown away: file unchanged"

step="stepping forward twice, changing a year, saving"
press cmdVor
title_is "$main" "$main_title" || fail "the title is marked before anything changed"
fill adrJahr "1988"
press cmdVor
expect_marked
records[0]="Brandner, Hedwig|Die Mühle am Kaltenbach|A-003|1988|S"
save_and_expect "${records[@]}"
log "year of record 1 changed and saved"

step="going back writes the edit too"
fill adrTitel "Sternenstaub über Lübeck, 2. Auflage"
press cmdzurueck
records[1]="Okonkwo, Lisa|Sternenstaub über Lübeck, 2. Auflage|A-001|2004|T"
save_and_expect "${records[@]}"
log "title of record 2 changed by \"Zurück\" and saved"

step="adding a record and typing it in"
press cmdNeu
fill adrAutor "Jünger, Käthe"
fill adrTitel "Grüße aus Österreich & Übersee"
fill adrNr "A-004"
fill adrJahr "1978"
fill adrKz "G"
records+=("Jünger, Käthe|Grüße aus Österreich & Übersee|A-004|1978|G")
save_and_expect "${records[@]}"
log "new record 6 saved"

step="deleting record 3, refused first"
fill txtNrsuch "3"
press cmdNrSuch
press cndLoesch
answer_box Warnung alt+n
save_and_expect "${records[@]}"
press cndLoesch
answer_box Warnung alt+j
records=("${records[@]:0:2}" "${records[@]:3}")
save_and_expect "${records[@]}"
log "record 3 kept on \"Nein\", deleted on \"Ja\""

step="searching with capitals and umlauts"
# The search ignores case, umlauts included; the record found is the one
# the next edit and save go to.
fill txtSuchen "ÄPFEL"
press cmdSuchen
fill adrKz "UG"
records[3]="Özdemir, Ümran|Äpfel im Herbst|B-001|2011|UG"
save_and_expect "${records[@]}"
log "search found record 4"

step="sorting by book number"
press Option3
press cmdSortierNr
mapfile -t records < <(printf '%s\n' "${records[@]}" | LC_ALL=C sort -t'|' -k3,3)
save_and_expect "${records[@]}"
log "sorted by Buch-Nr"

step="exporting"
press cmdExport
quoted=()
for r in "${records[@]}"; do
    IFS='|' read -r a t n j k <<<"$r"
    quoted+=("\"$a\",\"$t\",\"$n\",\"$j\",\"$k\",\"-\"")
done
cp1252_lines "${quoted[@]}" >"$work/expected.txt"
expect_file buchkart.txt "$work/expected.txt"
log "buchkart.txt as expected"

step="importing"
press cmdImport
records=("Autor|Titel|Buch-Nr|Jahr|Fach"
    "Lindqvist, Åsa|Der Fjord|C-001|1990|S"
    "\"Huber\"|Brot & Spiele|C-002|2001|"
    "Krämer, Jörg|Die Straße nach Süden|C-004|1975|TG")
save_and_expect "${records[@]}"
log "buchkart.csv imported and saved"

step="a failed import keeps the catalogue"
cp1252_lines "Nur;vier;Felder;hier" >"$folder/buchkart.csv"
press cmdImport
answer_box Warnung Return
save_and_expect "${records[@]}"
log "failed import warned; catalogue unchanged"

step="the list of book numbers"
report_and_view cmdNr bibnummern.txt 2 \
    "Alle bisher vergebenen Bibiliotheks-Nr.    Stand: %s" \
    "$(printf '%-12s%-12s%-12s%s' "Buch-Nr" "C-001" "C-002" "C-004")"
log "bibnummern.txt as expected and shown"

step="the list of missing book numbers"
report_and_view cmdNrfehl bibfehl.txt 6 \
    "Alle fehlenden Bibliotheks-Nr.    Stand: %s" \
    "ab Buch-Nr" "    nach C-002" "ab C-004" "" "eingetragen:  1 "
log "bibfehl.txt as expected and shown"

step="Info and Zurück"
press Command1
wait_window_gone "$main_title"
wait_window "Text ansehen"
view_file liesmich.txt 5
wait_window "$main_title"
main=$win_id
log "Info showed liesmich.txt; Zurück brought the main window back"

step="the keyboard alone"
# Ctrl+F goes into the search box, Return searches, Page Down writes the
# edit back and steps on, Ctrl+S saves; F1 opens the viewer and Escape
# leaves it.
fill adrTitel "verworfen"
keys ctrl+f
xdotool type --delay 15 -- "fjord" || fail "xdotool type failed"
keys Return
fill adrKz "SU"
keys Next
expect_marked
records[1]="Lindqvist, Åsa|Der Fjord|C-001|1990|SU"
save_by "keys ctrl+s" "${records[@]}"
# Alt and a letter on the German keyboard: Alt+T into "Titel:" with its
# text selected, typed over; Alt+Z is "Zurück", which writes it back; Alt+P
# "Datei speichern"; Alt+Ö asks before deleting, answered "Nein".
keys alt+t
xdotool type --delay 15 -- "Neue Fassung" || fail "xdotool type failed"
keys alt+z
IFS='|' read -r autor _ nr jahr fach <<<"${records[2]}"
records[2]="$autor|Neue Fassung|$nr|$jahr|$fach"
save_by "keys alt+p" "${records[@]}"
keys alt+odiaeresis
answer_box Warnung alt+n
# Without a window manager the closed box hands the keyboard back to no
# window: a click into a field gives it to the main window again.
press adrTitel
save_by "keys alt+p" "${records[@]}"
keys F1
wait_window_gone "$main_title"
wait_window "$viewer_title"
wait_until "the viewer to take the keyboard focus" focus_is "$win_id"
keys Escape
wait_window_gone "$viewer_title"
wait_window "$main_title"
main=$win_id
log "searched, edited, saved, asked and viewed by keys"

step="Ende"
press cmdAkt # "!" recounts; the program must go on as before
# The viewer stands open beside the main window: "Ende" ends both at once.
press cmdNr
wait_window "Text ansehen"
press cmdEnde
wait_program_end
dat_bytes "${records[@]}" >"$work/expected.dat"
expect_file buchkart.dat "$work/expected.dat"
log "ended with the viewer open; the data file is as last saved"

step="a catalogue an editor saved in UTF-8"
# With a byte-order mark, LF line ends and the last record cut short: the
# warning stands over the main window, which is on screen before it, the
# next save asks before it replaces a file of no whole records, and "Ja"
# writes Windows-1252 with CR LF.
{
    printf '\xef\xbb\xbf'
    printf '%s\n' "Jünger, Käthe" "Grüße aus Österreich" "A-004" "1978" "G" "Özdemir, Ümran"
} >"$folder/buchkart.dat"
start_program
wait_window "Warnung"
box=$win_id
has_window "$main_title" || fail "the start-up warning came before the main window"
main=$(find_window "$main_title")
eval "$(xdotool getwindowgeometry --shell "$main" | sed 's/^/M_/')"
eval "$(xdotool getwindowgeometry --shell "$box" | sed 's/^/B_/')"
dx=$(((B_X + B_WIDTH / 2) - (M_X + M_WIDTH / 2)))
dy=$(((B_Y + B_HEIGHT / 2) - (M_Y + M_HEIGHT / 2)))
[ "${dx#-}" -le 40 ] && [ "${dy#-}" -le 40 ] || fail "the start-up warning is not over the main window ($dx, $dy)"
answer_box Warnung Return
save_by press_save_and_yes "Jünger, Käthe|Grüße aus Österreich|A-004|1978|G" "Özdemir, Ümran||||"
press cmdEnde
wait_program_end
log "UTF-8 catalogue read, warned over the window, saved as Windows-1252"

step="a second window on the same catalogue"
# The first program holds the catalogue's lock by the time its window is up;
# a second one started on the folder warns over its own window, and only it.
start_program
wait_window "$main_title"
main=$win_id
first_pid=$app_pid
start_program
wait_window "Warnung"
[ "$(xdotool search --onlyvisible --name '^Warnung$' | wc -l)" -eq 1 ] || fail "more than one box for a second window"
answer_box Warnung Return
kill "$app_pid"
wait "$app_pid" 2>/dev/null
app_pid=$first_pid
press cmdEnde
wait_program_end
[ ! -e "$folder/buchkart.dat.lock" ] || fail "the lock stayed after the program ended"
log "a second window on the folder warned that the catalogue is open"

step="a new user's first book, in a folder without a catalogue"
# Typed into the empty window, Ctrl+S asks whether it is to be a book, and
# Return gives the preselected "Ja": the book is in the file.
rm -f "$folder/buchkart.dat" "$folder/buchkart.bak"
start_program
wait_window "$main_title"
main=$win_id
fill adrAutor "Neumann, Ida"
fill adrTitel "Erste Schritte"
save_first_book() {
    keys ctrl+s
    answer_box Warnung Return
}
save_by save_first_book "Neumann, Ida|Erste Schritte|||"
press cmdEnde
wait_program_end
log "the first book typed into an empty window saved by Ctrl+S and Return"

echo "PASS: a librarian's day"
