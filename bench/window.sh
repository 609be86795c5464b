#!/usr/bin/env bash
# Cold start to the first drawn frame with 1189 cached chapters and a saved
# chapter to restore, and memory 10 s after start, against a bare Qt Quick
# window started the same way (for memory, one holding two libmpv handles),
# and the start beside the least window of Qt Quick Controls and Layouts.
set -euo pipefail
build="${LUMORA_BUILD_DIR:?}"
bin="$build/bench/bench_window"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export LUMORA_DATA_DIR="$work/data" LUMORA_CONFIG_DIR="$work/config" LUMORA_CACHE_DIR="$work/cache"
export LUMORA_ASSETS_DIR="$build/assets" LUMORA_AUDIO_OUTPUT=null
# No figure depends on the network: pCloud is a closed loopback port.
export LUMORA_PCLOUD_API="http://127.0.0.1:9" LUMORA_PCLOUD_CODE=""
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
"$bin" prepare "$work/data" "$build/fixtures/tone_60s.mp3"

median_ms() { sort -n | awk '{a[NR]=$1} END {printf "%.1f", a[int((NR+1)/2)]/1000}'; }
# From just before the process starts to its first swapped frame, as the
# process itself reads the clock at that frame (so neither what it loads
# after the frame nor its exit counts). Ours and the peer take turns, so a
# machine that slows down or speeds up during the run weighs on both alike.
# Beside it, the CPU time of all the process's threads up to that frame: a
# busy machine stretches the wall time far more than the work.
"$bin" app-frame >/dev/null 2>&1   # warm the file cache for both alike
"$bin" bare-frame >/dev/null 2>&1
"$bin" controls-frame >/dev/null 2>&1
ours_wall=() peer_wall=() ours_cpu=() peer_cpu=() floor_wall=() floor_cpu=()
sample() { LUMORA_BENCH_T0=$(date +%s%N) "$bin" "$1" 2>/dev/null; }
field() { sed -n "s/^$1=//p" <<<"$2"; }
for _ in $(seq 11); do
  out=$(sample app-frame)
  ours_wall+=("$(field frame_us "$out")") ours_cpu+=("$(field frame_cpu_us "$out")")
  out=$(sample bare-frame)
  peer_wall+=("$(field frame_us "$out")") peer_cpu+=("$(field frame_cpu_us "$out")")
  out=$(sample controls-frame)
  floor_wall+=("$(field frame_us "$out")") floor_cpu+=("$(field frame_cpu_us "$out")")
done
figure() {
  local name=$1 peer_name=$2 ours peer ratio
  ours=$(printf '%s\n' "${@:3:11}" | median_ms)
  peer=$(printf '%s\n' "${@:14:11}" | median_ms)
  ratio=$(awk -v o="$ours" -v p="$peer" 'BEGIN {printf "%.2f", o/p}')
  echo "figure: $name ours=${ours}ms peer=$peer_name:${peer}ms ratio=${ratio} (ours/peer)"
}
figure start_to_first_frame bare-qtquick-window "${ours_wall[@]}" "${peer_wall[@]}"
figure start_cpu_to_first_frame bare-qtquick-window "${ours_cpu[@]}" "${peer_cpu[@]}"
# Beside the bare window, the least window made of what ours is made of
# (Qt Quick Controls and Layouts: a label, a button and a slider): how far
# the toolkit alone is from the bare window, and ours from the toolkit.
figure start_to_first_frame_vs_controls qtquick-controls-window "${ours_wall[@]}" "${floor_wall[@]}"
figure start_cpu_to_first_frame_vs_controls qtquick-controls-window "${ours_cpu[@]}" "${floor_cpu[@]}"
figure controls_window_start_cpu_to_first_frame bare-qtquick-window "${floor_cpu[@]}" "${peer_cpu[@]}"

ours_kib=$("$bin" app-rss 10 2>/dev/null | tail -1)
peer_kib=$("$bin" bare-rss 10 2>/dev/null | tail -1)
ratio=$(awk -v o="$ours_kib" -v p="$peer_kib" 'BEGIN {printf "%.2f", o/p}')
echo "figure: rss_after_10s ours=$((ours_kib / 1024))MiB peer=bare-qtquick-window+2-mpv:$((peer_kib / 1024))MiB ratio=${ratio} (ours/peer)"
