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
    [Option1]="1440 2880 255 255"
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

# "Datei speichern", then the data file must hold exactly these records.
save_and_expect() {
    local before
    before=$(file_sig "$folder/buchkart.dat")
    press cmdSpeichern
    wait_rewritten buchkart.dat "$before"
    dat_bytes "$@" >"$work/expected.dat"
    expect_file buchkart.dat "$work/expected.dat"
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
# Right after start no record is current: what is typed goes to row 0,
# which is never saved.
fill adrAutor "Notiz für später"
fill adrJahr "1900"
save_and_expect "${records[@]}"
log "saved with no record current: file unchanged"

step="Ende"
press cmdEnde
wait_program_end
dat_bytes "${records[@]}" >"$work/expected.dat"
expect_file buchkart.dat "$work/expected.dat"
log "ended; the data file is as last saved"

echo "PASS: a librarian's day"
