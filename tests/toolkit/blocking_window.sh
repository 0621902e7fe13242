#!/usr/bin/env bash
# Real clicks, keys and close requests while a handler holds the main thread, on the X
# display that with_xvfb.sh gives. Usage: blocking_window.sh PROGRAM SNAPSHOT SEND_CLOSE CASE
#   open-seen    during a blocking open event the window is on the screen with its content
#   open-input   clicks and keys during the open event do nothing afterwards
#   open-close   a close request during the open event ends the program after it (exit 0)
#   press-input  clicks and keys during a button's handler do not press it again
#   press-close  a close request during a button's handler ends the program after it
#   press-box    the handler's message box takes Return; earlier clicks and the close
#                request wait for the end of the handler
#   open-box     the same in the open event, before the event loop runs
# A handler holds until the test releases it; every wait for the program is generous
# (the machine may be loaded) and ends as soon as what it waits for has come.
set -uo pipefail
program=$1 snapshot=$2 send_close=$3 case=$4
patience=60
# shellcheck source-path=SCRIPTDIR source=../support/require_tools.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/require_tools.sh"
require_tools xdotool || exit 1

work=$(mktemp -d)
pid=""
fail() {
  echo "FAIL: $*" >&2
  echo "--- program output:" >&2
  cat "$work/out.txt" >&2
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  exit 1
}
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT

start() {
  "$program" --release "$work/release" "$@" >"$work/out.txt" 2>"$work/err.txt" &
  pid=$!
}
# Lets the holding handler go on.
release() { touch "$work/release"; }

said() { grep -qx -- "$1" "$work/out.txt"; }
count() { grep -cx -- "$1" "$work/out.txt"; }

# Waits for the program to say line $1.
await() {
  for _ in $(seq 1 $((patience * 20))); do
    said "$1" && return 0
    kill -0 "$pid" 2>/dev/null || fail "the program ended before it said \"$1\""
    sleep 0.05
  done
  fail "the program did not say \"$1\""
}

# Sets $window to the first window whose name matches $1.
find_window() {
  window=""
  for _ in $(seq 1 $((patience * 20))); do
    window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
    [ -n "$window" ] && return 0
    sleep 0.05
  done
  fail "no window named like \"$1\""
}

click_at() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
# Clicks the button until its first handler begins: a click made just as the window
# shows can miss it on a loaded machine. A click that comes during the handler is
# dropped, as the cases check.
press_first() {
  for _ in $(seq 1 $((patience / 3))); do
    click_at 80 215
    for _ in $(seq 1 60); do
      said "press 1 begins" && return 0
      sleep 0.05
    done
  done
  fail "no click on the button began its handler"
}
# Clicks on the label and the button, and keys for the focused button and shortcuts.
busy_user() {
  click_at 60 40
  click_at 80 215
  xdotool key space Return ctrl+q
  click_at 80 215
}

# The program ends by itself with exit code 0.
await_end() {
  for _ in $(seq 1 $((patience * 20))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$pid" 2>/dev/null && fail "still running after $1"
  wait "$pid"
  local code=$?
  pid=""
  [ "$code" -eq 0 ] || fail "exit code $code after $1"
  said "exit 0" || fail "no \"exit 0\" after $1"
}

# Line $1 comes before line $2 in the output.
in_order() {
  local a b
  a=$(grep -nx -- "$1" "$work/out.txt" | head -n1 | cut -d: -f1)
  b=$(grep -nx -- "$2" "$work/out.txt" | head -n1 | cut -d: -f1)
  [ -n "$a" ] && [ -n "$b" ] && [ "$a" -lt "$b" ] || fail "\"$1\" does not come before \"$2\""
}

# Input made during a handler was dropped: a click on the label now is the first that
# reaches it, and no press came. Input is handled in order, so whatever had been kept
# from before would have been handled before this click.
nothing_replayed() {
  click_at 60 40
  await "label click"
  [ "$(count "label click")" -eq 1 ] || fail "a click on the label during the handler reached it"
  [ "$(count "$1")" -eq 0 ] || fail "a click or key during the handler pressed the button"
}

close_and_end() {
  "$send_close" "$window" || fail "cannot send the close request"
  await_end "the close request"
}

case "$case" in
  open-seen)
    start --open
    await "open painted"
    find_window "^Blocking window"
    # The content (400 x 300 at the top left of the window) in its background colour,
    # the label's text drawn in it.
    # The picture stays in the working folder for a person to look at.
    "$snapshot" "$window" "$PWD/blocking_window-open-seen.png" 0,0,400,300 20,20,300,40 >"$work/seen.txt" \
      || fail "no snapshot"
    { read -r colours top share; read -r label_colours _ _; } <"$work/seen.txt"
    echo "content: $colours colours, $top covers $share%; label: $label_colours colours"
    [ "$top" = 2050A0 ] && [ "$share" -ge 50 ] || fail "the content is not shown ($top covers $share%)"
    [ "$label_colours" -ge 3 ] || fail "the label's text is not drawn"
    release
    await "open ends"
    close_and_end
    ;;
  open-input)
    start --open
    await "open painted"
    find_window "^Blocking window"
    busy_user
    release
    await "open ends"
    nothing_replayed "press 1 begins"
    close_and_end
    ;;
  open-close)
    start --open
    await "open painted"
    find_window "^Blocking window"
    "$send_close" "$window" || fail "cannot send the close request"
    release
    await_end "the open event"
    in_order "open ends" "close"
    ;;
  press-input)
    start --press
    find_window "^Blocking window"
    press_first
    await "press 1 painted"
    busy_user
    release
    await "press 1 ends"
    nothing_replayed "press 2 begins"
    # Input that comes afterwards counts.
    click_at 80 215
    await "press 2 painted"
    release
    await "press 2 ends"
    close_and_end
    ;;
  press-close)
    start --press
    find_window "^Blocking window"
    press_first
    await "press 1 painted"
    "$send_close" "$window" || fail "cannot send the close request"
    release
    await_end "the handler"
    in_order "press 1 ends" "close"
    ;;
  press-box | open-box)
    if [ "$case" = press-box ]; then
      start --press --box
      find_window "^Blocking window"
      press_first
      handler="press 1"
    else
      start --open --box
      handler="open"
    fi
    await "$handler painted"
    find_window "^Blocking window"
    main=$window
    click_at 80 215
    "$send_close" "$main" || fail "cannot send the close request"
    release
    find_window "^Blocking test\$"
    # Nothing to wait for: the close request must not be acted on while the box is up.
    sleep 0.5
    said "close" && fail "the close request was acted on before the box was answered"
    xdotool key Return
    await "box closed"
    await_end "the box and the handler"
    in_order "$handler ends" "close"
    said "press 2 begins" && fail "a click during the handler pressed the button again"
    ;;
  *) fail "unknown case $case" ;;
esac
echo "PASS: $case"
