#!/usr/bin/env bash
# The hardening probe, run by hand (not by CI): every section under
# tests/probe/sections/ in turn, then the sum.
#
#   bash tests/probe/run.sh              all sections
#   bash tests/probe/run.sh server       only the named ones
#
# A section is a script sections/<name>.sh. It may use $LUMORA_BUILD_DIR (the
# build folder, built here first), $PROBE_WORK (an empty folder of its own,
# removed afterwards) and the helpers in lib.sh; it prints what it judged, one
# line per case ("survived <case>" or "lost <case>: <why>"), and ends with one
# line of its own sum:
#   <section>: tried <n> / survived <n> / lost <n>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
export LUMORA_BUILD_DIR="${LUMORA_BUILD_DIR:-$root/build}"
cmake --build "$LUMORA_BUILD_DIR" --target probe_server fake_pcloud >/dev/null
export LUMORA_AUDIO_OUTPUT=null QT_QPA_PLATFORM=offscreen

sections=("$@")
if [ ${#sections[@]} -eq 0 ]; then
  for f in "$here"/sections/*.sh; do sections+=("$(basename "$f" .sh)"); done
fi
tried=0 survived=0 lost=0
for s in "${sections[@]}"; do
  export PROBE_WORK="$(mktemp -d)"
  out="$PROBE_WORK.out"
  bash "$here/sections/$s.sh" | tee "$out"
  rm -rf "$PROBE_WORK"
  sum="$(grep -E "^$s: tried [0-9]+ / survived [0-9]+ / lost [0-9]+$" "$out" | tail -1)"
  rm -f "$out"
  [ -n "$sum" ] || { echo "probe: section $s printed no sum" >&2; exit 1; }
  read -r t v l <<<"$(sed -E 's/.*tried ([0-9]+) \/ survived ([0-9]+) \/ lost ([0-9]+)/\1 \2 \3/' <<<"$sum")"
  tried=$((tried + t)) survived=$((survived + v)) lost=$((lost + l))
done
echo "probe: tried $tried / survived $survived / lost $lost"
[ "$lost" -eq 0 ]
