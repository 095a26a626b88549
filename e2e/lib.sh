# Helpers for driving the real program on a private X server the way a person
# does: the mouse at a control's place, keys on the keyboard, eyes on the files.
# Sourced by the e2e scripts; they set `prog` (the program) before starting.

set -uo pipefail

E2E_OUT=${E2E_OUT:-$PWD}     # where a failure leaves its screenshot and files
E2E_TIMEOUT=${E2E_TIMEOUT:-20} # seconds any one wait may take
work=$(mktemp -d "${TMPDIR:-/tmp}/e2e.XXXXXX")
folder="$work/folder"          # the program's working directory
mkdir -p "$folder"
xvfb_pid=""
app_pid=""
step="start-up"

log() { printf '[%s] %s\n' "$(date +%T)" "$*"; }

cleanup() {
    if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
        kill "$app_pid" 2>/dev/null
        wait "$app_pid" 2>/dev/null
    fi
    if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'log "interrupted"; exit 130' INT TERM HUP

skip() {
    echo "SKIP: $*"
    exit 77
}

# Leaves a picture of the whole screen and the program's folder beside the
# test, so a failure on CI can be looked at afterwards.
fail() {
    echo "FAIL in step \"$step\": $*" >&2
    if [ -n "${DISPLAY:-}" ] && command -v xwd >/dev/null; then
        if xwd -root -silent 2>/dev/null | xwdtopnm 2>/dev/null | pnmtopng >"$E2E_OUT/e2e-failure.png" 2>/dev/null; then
            echo "screenshot: $E2E_OUT/e2e-failure.png" >&2
        fi
    fi
    rm -rf "$E2E_OUT/e2e-failure-files"
    cp -r "$folder" "$E2E_OUT/e2e-failure-files" 2>/dev/null &&
        echo "files: $E2E_OUT/e2e-failure-files" >&2
    if [ -s "$work/app.log" ]; then
        echo "--- program output ---" >&2
        tail -20 "$work/app.log" >&2
    fi
    exit 1
}

# Polls a command until it succeeds; never a fixed sleep alone.
wait_until() {
    local what=$1
    shift
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until "$@"; do
        [ $SECONDS -lt $deadline ] || fail "timed out waiting for $what"
        sleep 0.05
    done
}

start_xvfb() {
    command -v Xvfb >/dev/null || skip "Xvfb is not installed, the end-to-end test needs it"
    # -displayfd lets the server take the first free display itself, so tests
    # running side by side never collide; -noreset keeps the keyboard layout
    # set below when its client disconnects.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    local deadline=$((SECONDS + 15))
    until [ -s "$work/display" ]; do
        kill -0 "$xvfb_pid" 2>/dev/null || { xvfb_pid=""; skip "Xvfb cannot start: $(tail -3 "$work/xvfb.log")"; }
        [ $SECONDS -lt $deadline ] || skip "Xvfb did not report a display within 15 s"
        sleep 0.05
    done
    export DISPLAY=":$(head -1 "$work/display")"
    local tool
    for tool in xdotool xdpyinfo setxkbmap xwd xwdtopnm pamcut pnmcrop ppmhist iconv; do
        command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh --tests installs it)"
    done
    wait_until "the X server at $DISPLAY" xdpyinfo_ok
    # A German keyboard, so that umlauts and ß are keys of their own, typed
    # as a person types them (with Shift for the capitals).
    setxkbmap -layout de || fail "cannot set the German keyboard layout"
    log "Xvfb on $DISPLAY (German keyboard)"
}

xdpyinfo_ok() { xdpyinfo >/dev/null 2>&1; }

start_program() {
    mkdir -p -m 700 "$work/runtime"
    (cd "$folder" && exec env QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" "$prog") >"$work/app.log" 2>&1 &
    app_pid=$!
}

# The id of the visible window with exactly this title, or nothing.
find_window() {
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1
}

has_window() { [ -n "$(find_window "$1")" ]; }
no_window() { [ -z "$(find_window "$1")" ]; }

# Waits for the window and leaves its id in `win_id`.
wait_window() {
    wait_until "the window \"$1\"" has_window "$1"
    win_id=$(find_window "$1")
}

wait_window_gone() {
    wait_until "the window \"$1\" to close" no_window "$1"
}

# Size of a window in pixels as "WIDTHxHEIGHT".
window_size() {
    local WIDTH HEIGHT X Y SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "${WIDTH}x${HEIGHT}"
}

# Clicks the middle of a control given by its place in twips (left, top,
# width, height) inside the window: 15 twips are one pixel.
click() {
    local win=$1 left=$2 top=$3 width=$4 height=$5
    local WIDTH HEIGHT X Y SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$win")"
    local x=$((X + (2 * left + width) / 30)) y=$((Y + (2 * top + height) / 30))
    # "--sync" waits for the pointer to move, which it never does when it is
    # there already (the same button a second time).
    local at
    at=$(xdotool getmouselocation 2>/dev/null | cut -d' ' -f1,2)
    if [ "$at" = "x:$x y:$y" ]; then
        xdotool click 1 || fail "xdotool could not click at $x,$y"
    else
        xdotool mousemove --sync "$x" "$y" click 1 || fail "xdotool could not click at $x,$y"
    fi
}

# Clicks into a text box and replaces what it holds by typing.
type_into() {
    local win=$1 left=$2 top=$3 width=$4 height=$5 text=$6
    click "$win" "$left" "$top" "$width" "$height"
    xdotool key ctrl+a BackSpace || fail "xdotool key failed"
    [ -z "$text" ] || xdotool type --delay 15 -- "$text" || fail "xdotool type failed"
}

# Keys for a message box, once it holds the keyboard focus.
answer_box() {
    wait_window "$1"
    wait_until "the box \"$1\" to take the keyboard focus" focus_is "$win_id"
    xdotool key "$2" || fail "xdotool key $2 failed"
    wait_window_gone "$1"
}

focus_is() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# Windows-1252 bytes with CR LF after every argument, written as UTF-8 here.
cp1252_lines() {
    if [ $# -gt 0 ]; then
        printf '%s\r\n' "$@" | iconv -f UTF-8 -t WINDOWS-1252 || fail "iconv failed"
    fi
}

# The data file for records written as "Autor|Titel|Nr|Jahr|Kz".
dat_bytes() {
    local r a t n j k
    local -a lines=()
    for r in "$@"; do
        IFS='|' read -r a t n j k <<<"$r"
        lines+=("$a" "$t" "$n" "$j" "$k")
    done
    cp1252_lines "${lines[@]}"
}

# A signature that changes whenever the file is written again.
file_sig() { stat -c '%i %.9Y %s' "$1" 2>/dev/null || echo missing; }

same_bytes() { cmp -s "$1" "$2"; }

# Waits until the named file in the program's folder holds exactly the
# expected bytes; on failure shows both side by side.
expect_file() {
    local name=$1 expected=$2
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until same_bytes "$folder/$name" "$expected"; do
        if [ $SECONDS -ge $deadline ]; then
            echo "--- expected $name ---" >&2
            od -c "$expected" | head -40 >&2
            echo "--- actual $name ---" >&2
            od -c "$folder/$name" 2>&1 | head -40 >&2
            fail "$name does not hold the expected bytes"
        fi
        sleep 0.05
    done
}

# Waits until the file has been written again since `before` was taken.
wait_rewritten() {
    local name=$1 before=$2
    wait_until "$name to be written" sig_differs "$name" "$before"
}

sig_differs() { [ "$(file_sig "$folder/$1")" != "$2" ]; }

# Number of colours in a window's picture above the given height in pixels:
# a cleared surface has one, drawn text many.
colours_above() {
    xwd -id "$1" -silent 2>/dev/null | xwdtopnm 2>/dev/null |
        pamcut -top 0 -height "$2" 2>/dev/null | ppmhist -noheader 2>/dev/null | wc -l
}

# Height in pixels of what is drawn above the given height (the block left
# when the plain background is cropped away), or 0 when nothing is drawn.
drawn_height() {
    local out
    out=$(xwd -id "$1" -silent 2>/dev/null | xwdtopnm 2>/dev/null |
        pamcut -top 0 -height "$2" 2>/dev/null | pnmcrop 2>/dev/null | pamfile 2>/dev/null)
    [[ $out =~ by\ ([0-9]+) ]] && echo "${BASH_REMATCH[1]}" || echo 0
}

# Waits for the program to end and checks that it ended cleanly.
wait_program_end() {
    wait_until "the program to end" program_gone
    wait "$app_pid"
    local rc=$?
    app_pid=""
    [ "$rc" -eq 0 ] || fail "the program ended with exit code $rc"
}

program_gone() { ! kill -0 "$app_pid" 2>/dev/null; }
