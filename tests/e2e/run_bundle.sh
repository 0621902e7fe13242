#!/usr/bin/env bash
# Runs a copy of the built bundle on the X display that with_xvfb.sh gives, with the real
# tools on the OpenCL devices of the environment (POCL_DEVICES), and checks its window
# and how it ends. The window is read back from the toolkit's state log
# (QUILLON_STATE_LOG, one JSON record per redraw now, handler end and message box) and
# from screenshots.
# Usage: run_bundle.sh BUNDLE SEND_CLOSE SNAPSHOT CASE
#   one-device     the only-CPU message, then the N-body value; a close request made
#                  during the N-body wait ends the process with exit code 0 after the run
#   two-devices    from a folder whose name holds blanks, quotes and $, the full run:
#                  a screenshot during the N-body wait shows the device line and the
#                  rates, none cut at its frame's edge; a click made during the run is
#                  dropped; RUN again adds a second value; Ctrl+Q quits with exit code
#                  0, whatever arguments the process got
#   three-devices  the device line names the third device; a close request made during
#                  the bandwidth runs ends the process with exit code 0 after the run
#   about          (the bundle without its N-body program, a short run) the About tab's
#                  link label shows the web view; the process lives on
#   pictures       (the same short run) from a folder whose name is not valid UTF-8, the
#                  four canvases show their pictures; a close request ends the process
set -uo pipefail
bundle=$1 send_close=$2 snapshot=$3 case=$4
# shellcheck source-path=SCRIPTDIR source=../support/require_tools.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/require_tools.sh"
require_tools xdotool jq xprop pgrep || exit 1
here=$PWD
title="Quillon RIduzAruvu & bandwidth 2.5"
only_cpu="ERROR: Only CPU as OpenCL device found = your gpu (hardware) can´t do OpenCL at all OR OpenCL drivers didnt know gpu"
# Generous: the machine may be loaded by other tests; every wait ends as soon as its event comes.
patience=300

# shellcheck source-path=SCRIPTDIR source=case_setup.sh
source "$(dirname "${BASH_SOURCE[0]}")/case_setup.sh"

case "$case" in
  two-devices) place="$work/a folder with blanks, 'quotes', \"double quotes\" and \$HOME" ;;
  pictures) place="$work/bad"$'\xff\xfe' ;;
  *) place="$work/a folder with blanks" ;;
esac
mkdir -p "$place" && cp -a "$bundle" "$place/" || fail "cannot copy the bundle"
app="$place/Quillon.app/Contents/MacOS/Quillon"
resources="$place/Quillon.app/Contents/Resources"
# Without its N-body program the run ends within a second, after its message.
case "$case" in about | pictures) rm -rf "$resources/RIduz-Aruvu.app" ;; esac

# devprobe's report as the application will get it: the same environment, the same folder.
(cd "$resources" && ./devprobe) >"$work/report.txt" 2>/dev/null || fail "devprobe failed"

# Start from another working folder: the bundle must not depend on it.
cd "$work"
args=()
[ "$case" = two-devices ] && args=(--unknown "two words")
state="$work/state.jsonl"
QUILLON_STATE_LOG="$state" "$app" "${args[@]}" >"$work/out.txt" 2>&1 &
pid=$!

# ---- the state log

# Prints the records that match the jq condition $1 (more jq options may follow), one a
# line; a line still being written is passed over.
records() {
  local condition=$1
  shift
  [ -f "$state" ] || return 0
  jq -cR "$@" "fromjson? | select($condition)" "$state"
}

# Waits for the first record that matches $1 (jq options may follow) and sets $record.
await_record() {
  local condition=$1
  shift
  local deadline=$((SECONDS + patience))
  while :; do
    record=$(records "$condition" "$@" | head -n1)
    [ -n "$record" ] && return 0
    no_other_message
    kill -0 "$pid" 2>/dev/null || fail "the application ended before a record with $condition"
    [ "$SECONDS" -lt "$deadline" ] || fail "no record with $condition"
    sleep 0.1
  done
}

# A field of control $2 in record $1: raw text, or "null".
field() { jq -r --arg name "$2" ".controls[] | select(.name == \$name) | .$3" <<<"$1"; }

# Record $1 holds control $2 with all the fields of the JSON object $3.
expect_control() {
  jq -e --arg name "$2" --argjson want "$3" \
    '.controls[] | select(.name == $name) | to_entries as $have | $want | to_entries | all(. as $w | $have | any(. == $w))' \
    <<<"$1" >/dev/null || fail "$2 is not $3 but $(jq -c --arg name "$2" '.controls[] | select(.name == $name)' <<<"$1")"
}

# The first handler end is that of the window's open event: the run is over.
await_run_end() { await_record '.event == "handler end"'; run_end=$record; }

# ---- the windows

# Sets $window to the application's window.
find_window() {
  local deadline=$((SECONDS + patience))
  window=""
  while :; do
    window=$(xdotool search --name "^${title//&/\\&}\$" 2>/dev/null | head -n1)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the application ended while its window was awaited"
    [ "$SECONDS" -lt "$deadline" ] || fail "no window titled \"$title\""
    sleep 0.1
  done
  eval "$(xdotool getwindowgeometry --shell "$window")"
  # The menu bar adds its height on top of the 480 points of content.
  menu=$((HEIGHT - 480))
}

# The message box on the screen now, or nothing: it bears the application's name, and
# xdotool's own name match also takes the window.
message_box() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$pid" --name . 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = Quillon ] && { echo "$w"; return 0; }
  done
}

# Waits for the next message box, checks that it says $1 and closes it with Return, as a
# user would; returns once it has gone.
answered=0
answer_message() {
  local deadline=$((SECONDS + patience)) box=""
  answered=$((answered + 1))
  record=""
  while [ -z "$record" ]; do
    record=$(records '.event == "message"' | sed -n "${answered}p")
    kill -0 "$pid" 2>/dev/null || fail "the application ended while message $answered was awaited"
    [ "$SECONDS" -lt "$deadline" ] || fail "no message $answered, \"$1\""
    [ -n "$record" ] || sleep 0.1
  done
  [ "$(jq -r .text <<<"$record")" = "$1" ] || fail "message $answered says \"$(jq -r .text <<<"$record")\", not \"$1\""
  while [ -z "$box" ]; do
    box=$(message_box)
    kill -0 "$pid" 2>/dev/null || fail "the application ended while its message was awaited"
    [ "$SECONDS" -lt "$deadline" ] || fail "the message \"$1\" did not come up"
    [ -n "$box" ] || sleep 0.1
  done
  # Focus reaches the box without a window manager too; Return again if it had not yet.
  # The next message may follow at once: only this box's going counts.
  while [ "$(message_box)" = "$box" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the message \"$1\" does not close"
    xdotool windowfocus "$box" 2>/dev/null && [ "$(message_box)" = "$box" ] && xdotool key Return
    for _ in $(seq 1 20); do [ "$(message_box)" = "$box" ] || break; sleep 0.1; done
  done
  echo "answered \"$1\""
}

# Fails at once when a message came up that the case did not answer.
no_other_message() {
  local extra
  extra=$(records '.event == "message"' | sed -n "$((answered + 1))p")
  [ -z "$extra" ] || fail "a message came up: $(jq -r .text <<<"$extra")"
}

# Waits for the process to end and checks its exit code, 0.
await_exit() {
  local deadline=$((SECONDS + patience))
  while kill -0 "$pid" 2>/dev/null; do
    no_other_message
    [ "$SECONDS" -lt "$deadline" ] || fail "still running after $1"
    sleep 0.1
  done
  wait "$pid"
  local code=$?
  pid=""
  [ "$code" -eq 0 ] || fail "exit code $code after $1"
  grep -qE "runtime error|AddressSanitizer|LeakSanitizer" "$work/out.txt" && fail "the sanitizers reported after $1"
  echo "ended with exit code 0 after $1"
}

quit_by_keyboard() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers ctrl+q
  for _ in $(seq 1 20); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  # Focus may not have reached the window without a window manager: send it there.
  xdotool key --window "$window" ctrl+q
}

# Control $1's frame in window coordinates, from record $2, as X,Y,W,H.
window_frame() { jq -r --arg name "$1" --argjson menu "$menu" \
  '.controls[] | select(.name == $name) | .frame | "\(.[0]),\(.[1] + $menu),\(.[2]),\(.[3])"' <<<"$2"; }

# ---- what the run shows

# devprobe's line $2 ("Name", "Clock") of device $1, its value only.
device_value() {
  awk -v header="[Device $1]" -v label="$2:" \
    'index($0, header) { inside = 1; next } inside && index($0, label) { sub(/^[^:]*:[ \t]*/, ""); print; exit }' \
    "$work/report.txt"
}
os_version=$(uname -r | sed -E 's/^([0-9]+)\.([0-9]+)\.([0-9]+).*/\1.\2.\3/')

# The window's size and that it cannot be resized.
check_window() {
  [ "$WIDTH" -eq 694 ] || fail "width $WIDTH, not 694"
  [ "$menu" -gt 0 ] && [ "$menu" -lt 60 ] || fail "height $HEIGHT is not 480 plus a menu bar"
  local hints
  hints=$(xprop -id "$window" WM_NORMAL_HINTS)
  grep -q "minimum size: 694 by $HEIGHT" <<<"$hints" && grep -q "maximum size: 694 by $HEIGHT" <<<"$hints" \
    || fail "the window is resizable: $hints"
}

# Record $1 shows a published N-body value: sets $value.
check_value() {
  value=$(field "$1" Label14 text)
  [[ $value =~ ^\ ?[0-9]+$ ]] || fail "Label14 shows \"$value\", not a gigaflops value"
  expect_control "$1" Label14 '{"visible": true, "bold": true, "fontSize": 42}'
  expect_control "$1" Label15 '{"visible": true, "text": "avg Gigaflops:"}'
  expect_control "$1" runagain '{"visible": true, "text": "RUN again"}'
  echo "N-body value \"$value\""
}

# Record $1's Log is "INITIALISING: " + devprobe's report + the "Gigaflops:" entries $2...
check_log() {
  local rec=$1 expected
  shift
  expected=$(printf 'Gigaflops:%s' "$@")
  jq -e --rawfile report "$work/report.txt" --arg values "$expected" \
    '.controls[] | select(.name == "TextArea1_console") | .text == "INITIALISING: " + $report + $values' \
    <<<"$rec" >/dev/null || fail "the Log is not the report and $expected: $(field "$rec" TextArea1_console text | tail -n3)"
}

# Record $1 shows the rates of the three bandwidth runs.
check_rates() {
  local rec=$1 up down larger width
  up=$(field "$rec" Label6 text) down=$(field "$rec" Label8 text)
  [[ $up =~ ^[0-9]*\.[0-9]{2}\ GB/s$ ]] && [[ $down =~ ^[0-9]*\.[0-9]{2}\ GB/s$ ]] \
    || fail "the PCIe rates read \"$up\" and \"$down\""
  expect_control "$rec" Label6 '{"visible": true, "fontSize": 20}'
  expect_control "$rec" Label10 '{"text": "PCIe to GPU transferspeed"}'
  expect_control "$rec" Label11 '{"text": "GPU to PCIe transferspeed"}'
  larger=$(awk -v a="${up% GB/s}" -v b="${down% GB/s}" 'BEGIN { print (b + 0 <= a + 0) ? a : b }')
  expect_control "$rec" maxPCILabel "{\"text\": \"$larger GB/s\"}"
  width=$(field "$rec" BalkenGBS 'frame[2]')
  # 3.703 points per GB/s of the unrounded rate: within a point of the shown one.
  awk -v w="$width" -v r="$larger" 'BEGIN { d = w - 3.703 * r; exit !(w > 0 && d > -1.02 && d < 1.02) }' \
    || fail "the bar is $width points wide for $larger GB/s"
  expect_control "$rec" BalkenGBS '{"visible": true}'
  [[ $(field "$rec" Label9 text) =~ ^[0-9]+\.[0-9]\ GB/s$ ]] || fail "the VRAM rate reads \"$(field "$rec" Label9 text)\""
  expect_control "$rec" Label12 '{"text": "VRAM speed"}'
  echo "rates: $up up, $down down, $(field "$rec" Label9 text) inside"
}

# Record $1's device line: device 1's name and clock, the OS version, device 0's name
# (then device 2's with three devices); the maker's logo from device 1's name.
check_device_line() {
  local line name1 logo
  line=$(field "$1" Text_Devices text)
  name1=$(device_value 1 Name)
  [[ $line == *"$name1 "*"$(device_value 1 Clock) --- OS X $os_version --- "*"$(device_value 0 Name)"${2:+" "*"$(device_value 2 Name)"} ]] \
    || fail "the device line reads \"$line\""
  case "$name1" in
    *ATI* | *AMD* | *Ati* | *Radeon*) logo=RadeonLogo ;;
    *NVIDIA* | *Geforce*) logo=logo_geforce ;;
    *) logo=M1Logo ;;
  esac
  expect_control "$1" GPULogo "{\"picture\": \"$logo\"}"
  echo "device line \"$line\""
}

# A screenshot now shows text drawn in each of the controls named, in record $1.
check_painted() {
  local rec=$1 name colours
  shift
  local rects=()
  for name in "$@"; do rects+=("$(window_frame "$name" "$rec")"); done
  "$snapshot" "$window" "$here/bundle-$case.png" "${rects[@]}" >"$work/painted.txt" || fail "no snapshot"
  for name in "$@"; do
    read -r colours _ _ || fail "no figures for $name"
    echo "$name: $colours colours"
    # An empty control is one colour; text brings its antialiased shades.
    [ "$colours" -ge 3 ] || fail "$name shows no text on the screen"
  done <"$work/painted.txt"
}

# Record $1: a text too wide for control $2 is cut at its $3 edge (left or right), so the
# outermost column of the frame there shows no text.
check_uncut() {
  local x y w h colours
  IFS=, read -r x y w h <<<"$(window_frame "$2" "$1")"
  [ "$3" = right ] && x=$((x + w - 1))
  "$snapshot" "$window" "$here/bundle-$case-$2.png" "$x,$y,1,$h" >"$work/edge.txt" || fail "no snapshot"
  read -r colours _ _ <"$work/edge.txt" || fail "no figures for $2"
  [ "$colours" -eq 1 ] || fail "$2's text is cut at its $3 edge"
}

case "$case" in
  one-device)
    answer_message "$only_cpu"
    find_window
    check_window
    # The N-body step has begun: its wait holds the main thread for 29 s.
    records '.event == "handler end"' | grep -q . && fail "the run was over before the close request"
    "$send_close" "$window" || fail "cannot send the close request"
    await_exit "a close request during the run"
    await_run_end
    check_value "$run_end"
    check_log "$run_end" "$value"
    expect_control "$run_end" Text_Devices '{"text": ""}'
    no_other_message
    ;;
  two-devices)
    # The last redraw of the bandwidth runs: the N-body wait follows, with no redraw of its own.
    await_record '.event == "redraw" and any(.controls[]; .name == "Label12" and .text == "VRAM speed")'
    progress=$record
    find_window
    check_window
    check_painted "$progress" Text_Devices Label6 Label8 Label9 Label12
    # Left-aligned, the larger rate would lose its end against the bar; right-aligned,
    # Label6 its start.
    check_uncut "$progress" maxPCILabel right
    check_uncut "$progress" Label6 left
    records '.event == "handler end" or any(.controls[]; .name == "runagain" and .visible)' | grep -q . \
      && fail "the run was over before the screenshot"
    check_device_line "$progress"
    check_rates "$progress"
    # A click where RUN again will appear, made during the run, must not start a re-run
    # once the run is over.
    xy=$(jq -r --argjson menu "$menu" '.controls[] | select(.name == "runagain") | .frame | "\(.[0] + .[2] / 2 | floor) \(.[1] + $menu + .[3] / 2 | floor)"' <<<"$progress")
    # shellcheck disable=SC2086
    xdotool mousemove --window "$window" $xy click 1
    await_run_end
    check_value "$run_end"
    first=$value
    check_log "$run_end" "$first"
    check_device_line "$run_end"
    check_rates "$run_end"
    no_other_message

    # RUN again, a second after the run and after a move of the pointer (input that wakes
    # the application): a second value joins the Log. Had the click made during the run
    # been kept, its re-run would hold the main thread by now, this press would be
    # dropped, and the re-run would end less than 29 s after it.
    xdotool mousemove --window "$window" 5 $((menu + 470))
    moved=$(date +%s%3N)
    until [ "$(date +%s%3N)" -gt $((moved + 1000)) ]; do sleep 0.1; done
    pressed=$(date +%s%3N)
    # shellcheck disable=SC2086
    xdotool mousemove --window "$window" $xy click 1
    await_record '.event == "handler end" and any(.controls[]; .name == "TextArea1_console" and (.text | test("Gigaflops:.*Gigaflops:")))'
    jq -e --argjson pressed "$pressed" '.t - $pressed >= 29000' <<<"$record" >/dev/null \
      || fail "the re-run ended $(jq --argjson pressed "$pressed" '.t - $pressed | floor' <<<"$record") ms after the press: it had begun before"
    check_value "$record"
    check_log "$record" "$first" "$value"
    quit_by_keyboard
    await_exit "Ctrl+Q"
    ;;
  three-devices)
    # The window has been shown with the device line; the bandwidth runs follow.
    await_record '.event == "redraw" and any(.controls[]; .name == "Text_Devices" and .text != "")'
    find_window
    "$send_close" "$window" || fail "cannot send the close request"
    await_exit "a close request during the run"
    await_run_end
    check_device_line "$run_end" three
    check_rates "$run_end"
    check_value "$run_end"
    ;;
  about)
    answer_message "$only_cpu"
    answer_message "\"RiduzAruvu.app\" not found"
    await_run_end
    find_window
    # The third tab's caption lies at the right of the first two, in the tab bar at the
    # top of the tab panel (20,16); the link label at 226,83 is 242 x 25.
    xdotool mousemove --window "$window" 400 $((menu + 16 + 12)) click 1
    sleep 0.5
    xdotool mousemove --window "$window" 347 $((menu + 83 + 12)) click 1
    engine=""
    for _ in $(seq 1 $((patience * 10))); do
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
    await_exit "Ctrl+Q with the web view shown"
    ;;
  pictures)
    answer_message "$only_cpu"
    answer_message "\"RiduzAruvu.app\" not found"
    await_run_end
    find_window
    check_window
    # Each canvas holds many colours with its picture; without one it shows the page's
    # plain background.
    rects=()
    for canvas in GPULogo PcieInfo Canvas1 GIGAFLOPS; do
      [ -n "$(field "$run_end" "$canvas" picture)" ] || fail "$canvas has no picture"
      rects+=("$(window_frame "$canvas" "$run_end")")
    done
    "$snapshot" "$window" "$here/bundle-pictures.png" "${rects[@]}" >"$work/canvases.txt" || fail "no snapshot"
    for canvas in GPULogo PcieInfo Canvas1 GIGAFLOPS; do
      read -r colours _ _ || fail "no figures for $canvas"
      echo "$canvas: $colours colours"
      [ "$colours" -ge 10 ] || fail "$canvas shows no picture"
    done <"$work/canvases.txt"
    "$send_close" "$window" || fail "cannot send the close request"
    await_exit "the close request"
    ;;
  *) fail "unknown case $case" ;;
esac
echo "PASS: $case"
