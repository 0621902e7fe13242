#!/usr/bin/env bash
# Ends a copy of the bundle from outside, in one phase of its run, on the X display that
# with_xvfb.sh gives (XVFB_PID is its server), and checks how it ends. The tools are
# stand-ins: devprobe prints nothing (the only-CPU message follows) or waits; the N-body
# program waits or is missing. A waiting stand-in writes its process group's id and
# leaves a second process in the background.
# Usage: ending.sh BUNDLE HOW PHASE
#   HOW    TERM, INT, HUP  that signal: exit code 0
#          KILL            SIGKILL: exit code 137
#          X               the X server goes: an exit code of 1 to 127, no signal
#          stderr          started with standard error closed and XDG_RUNTIME_DIR unset
#                          (Qt warns on it): the message box shows; then SIGTERM
#   PHASE  devprobe        during devprobe, which the main thread waits for; with X it
#                          ends 2 s later, so that the run goes on without the server
#          nbody           during the N-body program, while the main thread sleeps
#          message         while the only-CPU message box is up
#          idle            after the run
# In every case no process of the waiting tool's group is left.
set -uo pipefail
# shellcheck source-path=SCRIPTDIR source=../support/require_tools.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/require_tools.sh"
require_tools xdotool jq pgrep || exit 1
bundle=$1 how=$2 phase=$3
patience=60

# shellcheck source-path=SCRIPTDIR source=case_setup.sh
source "$(dirname "${BASH_SOURCE[0]}")/case_setup.sh"
# shellcheck disable=SC2016 # evaluated at the end
end_case_also='[ -s "$work/group" ] && kill -9 -- "-$(cat "$work/group")" 2>/dev/null'

cp -a "$bundle" "$work/" || fail "cannot copy the bundle"
app="$work/Quillon.app/Contents/MacOS/Quillon"
resources="$work/Quillon.app/Contents/Resources"

# $1 becomes a tool that prints nothing.
silent() { printf '#!/bin/sh\nexit 0\n' >"$1" && chmod +x "$1"; }
# $1 becomes a tool that waits $2 seconds, with a second process of its group.
waiting() {
  printf '#!/bin/sh\nsleep %s &\nps -o pgid= -p $$ | tr -d " " >%q.new && mv %q.new %q\nexec sleep %s\n' \
    "$2" "$work/group" "$work/group" "$work/group" "$2" >"$1" && chmod +x "$1"
}
case "$phase" in
  devprobe) waiting "$resources/devprobe" "$([ "$how" = X ] && echo 2 || echo 300)" ;;
  nbody) silent "$resources/devprobe" && waiting "$resources/RIduz-Aruvu.app/Contents/MacOS/RIduz-Aruvu" 300 ;;
  message) silent "$resources/devprobe" ;;
  idle) silent "$resources/devprobe" && rm -rf "$resources/RIduz-Aruvu.app" ;;
  *) fail "unknown phase $phase" ;;
esac || fail "cannot make the stand-ins"

cd "$work" || exit 1
state="$work/state.jsonl"
# A background job of a script ignores SIGINT, which the application would keep.
if [ "$how" = stderr ]; then
  QUILLON_STATE_LOG="$state" env -u XDG_RUNTIME_DIR --default-signal=INT "$app" >"$work/out.txt" 2>&- &
else
  QUILLON_STATE_LOG="$state" env --default-signal=INT "$app" >"$work/out.txt" 2>&1 &
fi
pid=$!

alive() { kill -0 "$pid" 2>/dev/null; }

# Waits until the command $1 succeeds, at most $patience seconds; the application must
# live meanwhile.
await() {
  local deadline=$((SECONDS + patience))
  until eval "$1"; do
    alive || fail "the application ended while waiting for: $1"
    [ "$SECONDS" -lt "$deadline" ] || fail "timed out waiting for: $1"
    sleep 0.1
  done
}

# The number of message records, and the text of message $1.
messages() { [ -f "$state" ] && jq -cR 'fromjson? | select(.event == "message")' "$state" | wc -l || echo 0; }
message_text() { jq -rR 'fromjson? | select(.event == "message") | .text' "$state" | sed -n "$1p"; }

# The message box on the screen now, or nothing: it bears the application's name.
message_box() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$pid" --name . 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = Quillon ] && { echo "$w"; return 0; }
  done
}

# Waits for message $1 on the screen and checks that it begins with $2.
await_message() {
  await "[ \"\$(messages)\" -ge $1 ]"
  [[ $(message_text "$1") == "$2"* ]] || fail "message $1 says \"$(message_text "$1")\""
  await '[ -n "$(message_box)" ]'
  box=$(message_box)
}

# Answers the box on the screen with Return, as a user would.
answer() {
  local deadline=$((SECONDS + patience))
  while [ "$(message_box)" = "$box" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the message box does not close"
    xdotool windowfocus "$box" 2>/dev/null && xdotool key Return
    sleep 0.2
  done
}

case "$phase" in
  devprobe) await '[ -s "$work/group" ]' ;;
  nbody)
    await_message 1 "ERROR: Only CPU"
    answer
    await '[ -s "$work/group" ]'
    ;;
  message) await_message 1 "ERROR: Only CPU" ;;
  idle)
    await_message 1 "ERROR: Only CPU"
    answer
    await_message 2 '"RiduzAruvu.app" not found'
    answer
    await "jq -eR 'fromjson? | select(.event == \"handler end\")' \"\$state\" >/dev/null"
    ;;
esac
echo "in phase $phase"

case "$how" in
  TERM | INT | HUP | KILL) kill -s "$how" "$pid" ;;
  X) kill "$XVFB_PID" ;;
  stderr) kill -s TERM "$pid" ;;
  *) fail "unknown way $how" ;;
esac

deadline=$((SECONDS + patience))
while alive; do
  [ "$SECONDS" -lt "$deadline" ] || fail "still running after $how"
  sleep 0.1
done
wait "$pid"
code=$?
pid=""
case "$how" in
  KILL) [ "$code" -eq 137 ] ;;
  X) [ "$code" -ge 1 ] && [ "$code" -le 127 ] ;;
  *) [ "$code" -eq 0 ] ;;
esac || fail "exit code $code after $how"
grep -qE "runtime error|AddressSanitizer|LeakSanitizer" "$work/out.txt" && fail "the sanitizers reported"
echo "ended with exit code $code"

# A process of the group that has not ended yet; its zombie does not count.
group_lives() {
  local p
  for p in $(pgrep -g "$1"); do
    [ "$(awk '{ print $3 }' "/proc/$p/stat" 2>/dev/null)" = Z ] || return 0
  done
  return 1
}
if [ -s "$work/group" ]; then
  group=$(cat "$work/group")
  deadline=$((SECONDS + 10))
  while group_lives "$group"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the tool's group $group lives on: $(pgrep -a -g "$group")"
    sleep 0.1
  done
  echo "the tool's group $group has ended"
fi
echo "PASS: $how $phase"
