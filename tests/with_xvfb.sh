#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb, 1280x1024x24) and answers its exit
# code. The server picks a free display number itself (-displayfd), so any number of
# these may start at once; it ends with the command, also when the command fails or
# this script is stopped. Only clients that hold the server's cookie may connect; the
# command finds the server's process id in XVFB_PID.
# Usage: with_xvfb.sh COMMAND [ARG...]
set -uo pipefail
if [ $# -eq 0 ]; then
  echo "usage: with_xvfb.sh COMMAND [ARG...]" >&2
  exit 2
fi
# shellcheck source-path=SCRIPTDIR source=support/require_tools.sh
source "$(dirname "${BASH_SOURCE[0]}")/support/require_tools.sh"
require_tools Xvfb xauth mcookie setpriv || exit 1

work=$(mktemp -d) || exit 1
server="" child=""
finish() {
  [ -n "$child" ] && kill "$child" 2>/dev/null
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$work"
}
trap finish EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# The server reads every cookie of its file whatever display the entry names; the
# clients' file, written once the number is known, names the display.
: >"$work/server" && : >"$work/client" || exit 1
cookie=$(mcookie) && xauth -q -f "$work/server" add :0 . "$cookie" || exit 1
mkfifo "$work/display" || exit 1
# setpriv: should this script be killed outright, the server goes too.
setpriv --pdeathsig KILL Xvfb -displayfd 3 -noreset -nolisten tcp -auth "$work/server" \
  -screen 0 1280x1024x24 3>"$work/display" 2>"$work/server.log" &
server=$!
# Xvfb writes the number once it accepts clients; it closes the pipe unwritten when it fails.
if ! read -r -t 30 number <"$work/display" || ! [[ $number =~ ^[0-9]+$ ]]; then
  echo "with_xvfb.sh: Xvfb did not start" >&2
  cat "$work/server.log" >&2
  exit 1
fi
export DISPLAY=":$number" XAUTHORITY="$work/client" XVFB_PID="$server"
xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie" || exit 1

# In the background, so that a signal to this script ends the wait at once.
setpriv --pdeathsig TERM -- "$@" &
child=$!
wait "$child"
code=$?
child=""
exit "$code"
