#!/usr/bin/env bash
# The damaged-state starts and hostile imports (tests/probe/damaged_starts.sh)
# as a section of the probe: its own lines, then its sum in the runner's form.
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cmake --build "$LUMORA_BUILD_DIR" --target lumora >/dev/null
out="$PROBE_WORK/damaged_starts.out"
bash "$here/damaged_starts.sh" "$LUMORA_BUILD_DIR" | tee "$out"
sum="$(grep -E '^tried [0-9]+ / survived [0-9]+ / lost [0-9]+$' "$out" | tail -1)"
[ -n "$sum" ] || { echo "damaged_starts: no sum" >&2; exit 1; }
echo "damaged_starts: $sum"
