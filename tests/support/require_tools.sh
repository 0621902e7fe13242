# shellcheck shell=bash
# Sourced by the test scripts. require_tools TOOL...: names each TOOL that is not on
# PATH, with how to get it, and returns 1 if any is missing; a test that needs one fails
# at once and says why.
require_tools() {
  local tool missing=0
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "$tool not found: install it (./scripts/install-deps.sh)" >&2
      missing=1
    fi
  done
  return "$missing"
}
