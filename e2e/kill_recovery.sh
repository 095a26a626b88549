#!/usr/bin/env bash
# The real program on a private X server, killed (SIGKILL) at a random moment
# while or after text is typed into it, round after round. After each kill:
# buchkart.dat holds exactly what it held before, the recovery copy is whole
# and holds what was typed up to some moment, and the next start offers
# exactly that; the last start saves it, and buchkart.dat then holds it.
# Once, a link to a file outside the folder takes the copy's place while the
# program runs: the file it names stays as it was, and the link stays a link.
#   kill_recovery.sh path/to/bibliothek path/to/recoverydump
# KILL_SECONDS (default 40) bounds the rounds; KILL_SEED repeats a run.
# Exits 77 (skipped) only when no X server can be started.

here=$(cd "$(dirname "$0")" && pwd)
prog=$(readlink -f "${1:?usage: kill_recovery.sh path/to/bibliothek path/to/recoverydump}")
dump=$(readlink -f "${2:?usage: kill_recovery.sh path/to/bibliothek path/to/recoverydump}")
source "$here/lib.sh"
[ -x "$prog" ] || fail "no program at $prog"
[ -x "$dump" ] || fail "no recoverydump at $dump"
start_xvfb

seed=${KILL_SEED:-$$}
RANDOM=$seed
budget=${KILL_SECONDS:-40}
log "seed $seed (KILL_SEED=$seed repeats this run), rounds for ${budget} s"

main_title="Quellborn-Bibliothek"
adrAutor=(240 2280 3495 375)
cmdEnde=(9600 4680 1335 615)
copy="$folder/buchkart.dat.wiederherstellung"

# A full catalogue, so that every write of the copy takes as long as it can;
# the first argument is record 1's author.
catalogue() {
    awk -v first="$1" 'BEGIN {
        for (i = 1; i <= 2000; i++)
            printf "%s\r\nTitel %d über Bücher\r\nA-%04d\r\n%d\r\nS\r\n", (i == 1 ? first : "Autor " i), i, i, 1900 + i % 100
    }' | iconv -f UTF-8 -t WINDOWS-1252 || fail "iconv failed"
}
catalogue "Autor 1" >"$folder/buchkart.dat"
cp "$folder/buchkart.dat" "$work/original.dat"

letters=(a b c d e f g h k m n p r s t A B Z ä ö ü ß Ä Ü)
random_text() {
    local n=$((4 + RANDOM % 9)) out="" i
    for ((i = 0; i < n; i++)); do out+=${letters[RANDOM % ${#letters[@]}]}; done
    printf '%s' "$out"
}

title_is() { [ "$(xdotool getwindowname "$1" 2>/dev/null)" = "$2" ]; }

# Starts the program; a copy there is offered, and taken with Return ("Ja"
# is preselected). Leaves the main window's id in `main`.
start_and_take_copy() {
    local offered=$1
    start_program
    wait_window "$main_title"
    main=$win_id
    if [ "$offered" = yes ]; then
        answer_box "Warnung" Return
        wait_until "the mark of the restored work in the title" title_is "$main" "$main_title*"
    fi
}

# What the copy's author field holds; "" when there is no copy. A copy that
# is not whole fails the test.
copy_author() {
    [ -e "$copy" ] || return 0
    local out rc
    out=$("$dump" "$copy")
    rc=$?
    [ $rc -eq 0 ] || fail "the recovery copy is not whole after a kill (recoverydump exit $rc)"
    [ "$(sed -n 1p <<<"$out")" = "anzahl 2000" ] || fail "the copy has $(sed -n 1p <<<"$out")"
    [ "$(sed -n 2p <<<"$out")" = "lfd 1" ] || fail "the copy has $(sed -n 2p <<<"$out")"
    sed -n 3p <<<"$out"
}

# The file the planted link names, outside the program's folder.
printf 'Nicht überschreiben.\n' >"$work/outside.txt"
cp "$work/outside.txt" "$work/outside.orig"
planted=no

expected=""   # the author field of the last copy; empty while there is none
rounds=0
grew=0
deadline=$((SECONDS + budget))
while [ $SECONDS -lt $deadline ]; do
    rounds=$((rounds + 1))
    step="round $rounds"
    if [ -e "$copy" ]; then had=yes; else had=no; fi
    start_and_take_copy "$had"
    click "$main" "${adrAutor[@]}"
    # Without a copy the window starts on no record: Page Down shows record 1.
    [ "$had" = yes ] || xdotool key Next || fail "xdotool key failed"
    xdotool key End || fail "xdotool key failed"
    # Once, with a copy there: the copy is put aside and a link takes its
    # name for this round.
    linked=no
    if [ "$planted" = no ] && [ "$had" = yes ]; then
        mv "$copy" "$work/kept.wiederherstellung" || fail "could not put the copy aside"
        ln -s "$work/outside.txt" "$copy" || fail "could not plant the link"
        planted=yes
        linked=yes
    fi
    text=$(random_text)
    xdotool type --delay $((15 + RANDOM % 60)) -- "$text" &
    typer=$!
    ms=$((RANDOM % 2800))
    # Late enough that a write of the copy was due while the link was there.
    [ "$linked" = no ] || ms=2900
    sleep "$((ms / 1000)).$(printf '%03d' $((ms % 1000)))"
    kill -KILL "$app_pid"
    wait "$app_pid" 2>/dev/null
    app_pid=""
    # The typing runs to its end into nothing: stopped inside a capital it
    # would leave Shift held for the next round.
    wait "$typer" 2>/dev/null

    same_bytes "$folder/buchkart.dat" "$work/original.dat" || fail "buchkart.dat changed after a kill"
    if [ "$linked" = yes ]; then
        [ -L "$copy" ] || fail "the link at the copy's name was replaced"
        same_bytes "$work/outside.txt" "$work/outside.orig" || fail "the file the link names was written"
        rm "$copy" && mv "$work/kept.wiederherstellung" "$copy" || fail "could not put the copy back"
        log "round $rounds: the link at the copy's name was left alone"
    fi
    got=$(copy_author) || exit 1
    if [ "$had" = yes ]; then
        [ -n "$got" ] || fail "the copy of the last round is gone"
        start=$expected
    else
        start="Autor 1"
    fi
    if [ -n "$got" ]; then
        [[ $got == "$start"* ]] || fail "the copy holds \"$got\", which does not begin with \"$start\""
        rest=${got#"$start"}
        [[ $text == "$rest"* ]] || fail "the copy holds \"$got\": \"$rest\" was not typed (\"$text\" was)"
        [ "$had" = yes ] || [ -n "$rest" ] || fail "a copy was written with nothing changed"
        [ ${#got} -gt ${#expected} ] && grew=$((grew + 1))
    fi
    log "round $rounds: killed after $ms ms, typed \"$text\", copy \"$got\""
    expected=$got
done
[ "$planted" = yes ] || fail "no round had a copy to put a link in place of"
# Fewer than this and the rounds tried too little to say anything.
[ $grew -ge 3 ] || fail "only $grew of $rounds rounds left a copy with more text; a longer KILL_SECONDS is needed"

step="the last start saves the copy"
if [ -e "$copy" ]; then had=yes; else had=no; fi
[ "$had" = yes ] || expected="Autor 1"
start_and_take_copy "$had"
click "$main" "${adrAutor[@]}"
xdotool key ctrl+s || fail "xdotool key failed"
catalogue "$expected" >"$work/expected.dat"
expect_file buchkart.dat "$work/expected.dat"
wait_until "the copy to be removed by the save" test ! -e "$copy"
click "$main" "${cmdEnde[@]}"
wait_program_end
log "$rounds rounds, $grew of them grew the copy; the last copy was saved"
echo "PASS"
