#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# --sanitize: a separate build under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
dir="$here/build"; extra=(); select=()
if [ "${1:-}" = "--sanitize" ]; then
  # Tests that start Chromium (Qt WebEngine) are labelled nosan: it does not run under ASan.
  dir="$here/build-asan"; extra=(-DQUILLON_SANITIZE=ON); select=(-LE nosan)
fi
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh" "$dir" "${extra[@]}"
cd "$dir"
ctest --output-on-failure -j"$(nproc)" --timeout 900 "${select[@]}"
