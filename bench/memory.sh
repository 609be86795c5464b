#!/usr/bin/env bash
# Memory over an hour of use, speeded up: the program's start and window
# over a small library served by the stand-in pCloud (a separate process,
# so only the program is counted), chapters of a few seconds played at the
# top speed with the background music under them, and the user switching
# pages, opening the text, the dialogs and the settings, refreshing the
# lists. Resident memory at minute 60 against minute 5 of the same run.
# LUMORA_MEMORY_MINUTES and LUMORA_MEMORY_MS_PER_MINUTE shorten or slow it;
# under Xvfb (when present) the window is drawn by OpenGL as on a desktop.
set -euo pipefail
build="${LUMORA_BUILD_DIR:?}"
bin="$build/bench/bench_memory"
minutes="${LUMORA_MEMORY_MINUTES:-60}"
ms_per_minute="${LUMORA_MEMORY_MS_PER_MINUTE:-3000}"
work="$(mktemp -d)"
server=""
cleanup() {
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export LUMORA_DATA_DIR="$work/data" LUMORA_CONFIG_DIR="$work/config" LUMORA_CACHE_DIR="$work/cache"
export LUMORA_ASSETS_DIR="$build/assets" LUMORA_AUDIO_OUTPUT=null

# Forty chapters of Genesis (the shipped text has their verses), songs and
# background pads, all short tones.
lib="$work/pcloud"
mkdir -p "$lib/Аудио Библия/Битие" "$lib/Хитове/Нови" "$lib/Инструментали"
for n in $(seq 1 40); do
  cp "$build/fixtures/tone_3s.mp3" "$lib/Аудио Библия/Битие/$(printf '%04d_Битие_%02d' "$n" "$n").mp3"
done
for n in 1 2 3 4 5; do cp "$build/fixtures/tone_2s.mp3" "$lib/Хитове/Нови/Песен $n.mp3"; done
for n in 1 2; do cp "$build/fixtures/tone_20s.mp3" "$lib/Инструментали/Пад $n.mp3"; done

"$build/tools/fake_pcloud/fake_pcloud" --root "$lib" --port 0 > "$work/server.log" 2>&1 &
server=$!
line=""
for _ in $(seq 1 100); do
  line="$(grep -m1 '^fake_pcloud: http' "$work/server.log" 2>/dev/null || true)"
  [ -n "$line" ] && break
  sleep 0.1
done
[ -n "$line" ] || { cat "$work/server.log" >&2; echo "memory: the stand-in pCloud did not start" >&2; exit 1; }
LUMORA_PCLOUD_API="$(sed -n 's/^fake_pcloud: \(http[^ ]*\) .*/\1/p' <<< "$line")"
LUMORA_PCLOUD_CODE="$(sed -n 's/.* code=\([^ ]*\) .*/\1/p' <<< "$line")"
export LUMORA_PCLOUD_API LUMORA_PCLOUD_CODE

QT_QPA_PLATFORM=offscreen "$bin" prepare
runner=()
if command -v xvfb-run >/dev/null && [ -z "${LUMORA_MEMORY_OFFSCREEN:-}" ]; then
  runner=(xvfb-run -a -s "-screen 0 1280x1024x24")
  export QT_QPA_PLATFORM=xcb
fi
# The program's own log goes to a file; the minutes are shown as they pass.
"${runner[@]}" "$bin" run "$minutes" "$ms_per_minute" > "$work/run.log" 2>&1 &
runner_pid=$!
tail -n +1 -f --pid="$runner_pid" "$work/run.log" | grep --line-buffered '^minute=' | sed 's/^/memory: /' >&2
wait "$runner_pid" || { tail -20 "$work/run.log" >&2; exit 1; }
grep '^minute=' "$work/run.log" > "$work/minutes.txt"
[ -z "${LUMORA_MEMORY_LOG:-}" ] || cp "$work/run.log" "$LUMORA_MEMORY_LOG"
kib_at() { sed -n "s/^minute=$1 rss_kib=\([0-9]*\).*/\1/p" "$work/minutes.txt"; }
at5="$(kib_at 5)"
last="$(kib_at "$minutes")"
[ -n "$at5" ] && [ -n "$last" ] || { tail -20 "$work/run.log" >&2; echo "memory: the run ended early" >&2; exit 1; }
ratio=$(awk -v o="$last" -v p="$at5" 'BEGIN {printf "%.2f", o/p}')
echo "figure: memory_rss_minute${minutes} ours=$((last / 1024))MiB peer=minute5:$((at5 / 1024))MiB ratio=${ratio} (same run; $(uptime | sed 's/.*load/load/'))"
