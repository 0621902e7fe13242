#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# --sanitize: a separate build under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
dir="$here/build"; extra=()
if [ "${1:-}" = "--sanitize" ]; then
  dir="$here/build-asan"; extra=(-DQUILLON_SANITIZE=ON)
fi
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh" "$dir" "${extra[@]}"
cd "$dir"
ctest --output-on-failure -j"$(nproc)" --timeout 900
