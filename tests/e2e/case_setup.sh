# shellcheck shell=bash
# Sourced by the end-to-end scripts: a work folder of their own, `pid` for the
# application once it runs, and fail MESSAGE, which shows what the application printed
# (out.txt in the work folder) and ends the script with 1. At the end the application,
# if still running, is killed and the folder removed; end_case_also names more to end.
work=$(mktemp -d) || exit 1
pid=""
end_case_also=""
fail() {
  echo "FAIL: $*" >&2
  echo "--- application output:" >&2
  cat "$work/out.txt" >&2 2>/dev/null
  exit 1
}
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; eval "$end_case_also"; rm -rf "$work"' EXIT
