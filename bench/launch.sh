#!/usr/bin/env bash
# From `bash scripts/run` on a built tree to the program's first frame on an
# X display (Xvfb), beside the program alone started on the same demo
# library. Each start prints "[Start] first frame <n> ms after the process
# started"; the script's figure is read against the clock taken just
# before it was started. Five starts each, in turns; medians.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${LUMORA_BUILD_DIR:?}"
if [ -z "${DISPLAY:-}" ] || [ "${QT_QPA_PLATFORM:-}" = offscreen ]; then
  command -v xvfb-run >/dev/null || { echo "launch: xvfb-run is missing" >&2; exit 1; }
  QT_QPA_PLATFORM=xcb exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
work="$(mktemp -d)"
started=""
cleanup() {
  [ -z "$started" ] || kill -- "-$started" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export LUMORA_DATA_DIR="$work/data" LUMORA_CONFIG_DIR="$work/config" LUMORA_CACHE_DIR="$work/cache"
unset LUMORA_PCLOUD_CODE LUMORA_PCLOUD_API
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# start_once <log> <command...>: starts the command in a group of its own,
# waits for the first frame, ends the group; sets wall_ms and own_ms.
start_once() {
  local log="$1" t0 line
  shift
  t0=$(now_ms)
  setsid "$@" > "$log" 2>&1 < /dev/null &
  started=$!
  for _ in $(seq 1 3000); do
    line="$(grep -m1 '^\[Start\] first frame' "$log" || true)"
    [ -n "$line" ] && break
    kill -0 "$started" 2>/dev/null || break
    sleep 0.02
  done
  local t1
  t1=$(now_ms)
  kill -- "-$started" 2>/dev/null || true
  wait "$started" 2>/dev/null || true
  started=""
  [ -n "$line" ] || { tail -20 "$log" >&2; echo "launch: no first frame" >&2; exit 1; }
  wall_ms=$((t1 - t0))
  own_ms="$(sed -n 's/.*first frame \([0-9]*\) ms.*/\1/p' <<< "$line")"
}

# The first run makes the demo library and settles the build; not counted.
start_once "$work/warm.log" bash "$root/scripts/run"

script_wall=() script_own=() alone_wall=()
for _ in $(seq 5); do
  start_once "$work/script.log" bash "$root/scripts/run"
  script_wall+=("$wall_ms") script_own+=("$own_ms")
  # The peer: the same program on a stand-in of its own, started directly.
  "$build/tools/fake_pcloud/fake_pcloud" --root "$build/demo-library/pcloud" --port 0 > "$work/server.log" 2>&1 &
  server=$!
  for _ in $(seq 1 100); do grep -q '^fake_pcloud: http' "$work/server.log" && break; sleep 0.05; done
  line="$(grep -m1 '^fake_pcloud: http' "$work/server.log")"
  start_once "$work/alone.log" env LUMORA_PCLOUD_API="$(sed -n 's/^fake_pcloud: \(http[^ ]*\) .*/\1/p' <<< "$line")" \
    LUMORA_PCLOUD_CODE="$(sed -n 's/.* code=\([^ ]*\) .*/\1/p' <<< "$line")" "$build/bin/lumora"
  alone_wall+=("$wall_ms")
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
ours=$(median "${script_wall[@]}")
own=$(median "${script_own[@]}")
peer=$(median "${alone_wall[@]}")
ratio=$(awk -v o="$ours" -v p="$peer" 'BEGIN {printf "%.2f", o/p}')
echo "figure: run_script_to_first_frame ours=${ours}ms peer=program-alone:${peer}ms ratio=${ratio} (the program's own start in the script's runs: ${own}ms; $(uptime | sed 's/.*load/load/'))"
