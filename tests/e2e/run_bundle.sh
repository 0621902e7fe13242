#!/usr/bin/env bash
# Runs a copy of the built bundle on the X display that with_xvfb.sh gives, from a folder
# whose name holds blanks, and checks its window and how it ends.
# Usage: run_bundle.sh BUNDLE SEND_CLOSE CASE [SNAPSHOT]
#   CASE close     the window's close request ends the process with exit code 0
#   CASE ctrl-q    Ctrl+Q quits with exit code 0; arguments change nothing
#   CASE about     the About tab's link label shows the web view; the process lives on
#   CASE pictures  from a folder whose name is not valid UTF-8, the four canvases show
#                  their pictures (SNAPSHOT: the window_snapshot tool)
set -uo pipefail
bundle=$1 send_close=$2 case=$3 snapshot=${4:-}
here=$PWD
title="Quillon RIduzAruvu & bandwidth 2.5"

fail() { echo "FAIL: $*" >&2; [ -n "${pid:-}" ] && kill -9 "$pid" 2>/dev/null; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
place="$work/a folder with blanks/and 'quotes'"
[ "$case" = pictures ] && place="$work/bad"$'\xff\xfe'
mkdir -p "$place" && cp -a "$bundle" "$place/" || fail "cannot copy the bundle"
app="$place/Quillon.app/Contents/MacOS/Quillon"

# Start from another working folder: the bundle must not depend on it.
cd "$work"
args=()
[ "$case" = ctrl-q ] && args=(--unknown "two words")
"$app" "${args[@]}" >"$work/out.txt" 2>&1 &
pid=$!

# Sets $window to the application's window, waiting up to 20 s for it.
find_window() {
  window=""
  for _ in $(seq 1 200); do
    window=$(xdotool search --name "^${title//&/\\&}\$" 2>/dev/null | head -n1)
    [ -n "$window" ] && return 0
    kill -0 "$pid" 2>/dev/null || { cat "$work/out.txt" >&2; fail "the application ended while its window was awaited"; }
    sleep 0.1
  done
  fail "no window titled \"$title\""
}
# The open event's run ends with a message box, since the bundle lacks the N-body
# program: close each box with Return, as a user would, until none has come for 3 s.
close_message_boxes() {
  local seen=0 quiet=0 box w
  for _ in $(seq 1 600); do
    # A box bears the application's name; xdotool's own name match also takes the window.
    box=""
    for w in $(xdotool search --onlyvisible --pid "$pid" --name . 2>/dev/null); do
      [ "$(xdotool getwindowname "$w" 2>/dev/null)" = Quillon ] && { box=$w; break; }
    done
    if [ -n "$box" ]; then
      # --sync would wait for a focus event that never comes without a window manager.
      xdotool windowfocus "$box" 2>/dev/null && sleep 0.2 && xdotool key Return
      seen=$((seen + 1)) quiet=0
      sleep 0.3
    else
      quiet=$((quiet + 1))
      [ "$seen" -gt 0 ] && [ "$quiet" -ge 30 ] && { echo "closed $seen message boxes"; return 0; }
    fi
    kill -0 "$pid" 2>/dev/null || { cat "$work/out.txt" >&2; fail "the application ended during its run"; }
    sleep 0.1
  done
  fail "the run showed no message box, or did not end ($seen closed)"
}
close_message_boxes
find_window
# Mapped and laid out: its geometry settles.
sleep 0.5

[ "$(xdotool getwindowname "$window")" = "$title" ] || fail "title is \"$(xdotool getwindowname "$window")\""
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "window $window: ${WIDTH}x${HEIGHT}"
[ "$WIDTH" -eq 694 ] || fail "width $WIDTH, not 694"
menu=$((HEIGHT - 480))
# The menu bar adds its height on top of the 480 points of content.
[ "$menu" -gt 0 ] && [ "$menu" -lt 60 ] || fail "height $HEIGHT is not 480 plus a menu bar"
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
grep -q "minimum size: 694 by $HEIGHT" <<<"$hints" && grep -q "maximum size: 694 by $HEIGHT" <<<"$hints" \
  || fail "the window is resizable: $hints"

wait_end() {
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "still running after $1"
  wait "$pid"
  local code=$?
  pid=""
  [ "$code" -eq 0 ] || { cat "$work/out.txt" >&2; fail "exit code $code after $1"; }
  echo "ended with exit code 0 after $1"
}

quit_by_keyboard() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers ctrl+q
  for _ in $(seq 1 20); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  # Focus may not have reached the window without a window manager: send it there.
  xdotool key --window "$window" ctrl+q
}

case "$case" in
  close)
    "$send_close" "$window" || fail "cannot send the close request"
    wait_end "the close request"
    ;;
  ctrl-q)
    quit_by_keyboard
    wait_end "Ctrl+Q"
    ;;
  about)
    # The third tab's caption lies at the right of the first two, in the tab bar at the
    # top of the tab panel (20,16); the link label at 226,83 is 242 x 25.
    xdotool mousemove --window "$window" 400 $((menu + 16 + 12)) click 1
    sleep 0.5
    xdotool mousemove --window "$window" 347 $((menu + 83 + 12)) click 1
    engine=""
    for _ in $(seq 1 100); do
      engine=$(pgrep -P "$pid" -f QtWebEngineProcess | head -n1)
      [ -n "$engine" ] && break
      sleep 0.1
    done
    [ -n "$engine" ] || fail "the web view did not start after the link label's click"
    # No network here: the page fails to load, and that must not end the application.
    sleep 3
    kill -0 "$pid" 2>/dev/null || { wait "$pid"; fail "the application ended (code $?) once the web view loaded"; }
    # Qt makes a new native window when the web view's OpenGL surface joins it.
    find_window
    quit_by_keyboard
    wait_end "Ctrl+Q with the web view shown"
    ;;
  pictures)
    # Each canvas (window coordinates, below the menu bar) holds many colours with its
    # picture; without one it shows the page's plain background.
    "$snapshot" "$window" "$here/bundle-pictures.png" \
      "542,$((menu + 99)),112,96" "313,$((menu + 104)),202,133" \
      "302,$((menu + 355)),372,105" "104,$((menu + 189)),130,136" >"$work/canvases.txt" \
      || fail "no snapshot"
    for canvas in GPULogo PcieInfo Canvas1 GIGAFLOPS; do
      read -r colours _ _ || fail "no figures for $canvas"
      echo "$canvas: $colours colours"
      [ "$colours" -ge 10 ] || fail "$canvas shows no picture"
    done <"$work/canvases.txt"
    "$send_close" "$window" || fail "cannot send the close request"
    wait_end "the close request"
    ;;
  *) fail "unknown case $case" ;;
esac
