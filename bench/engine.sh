#!/usr/bin/env bash
# loadChapter of a local MP3 to the first position report, against the mpv
# command line opening and playing the same file for 0.1 s.
set -euo pipefail
build="${LUMORA_BUILD_DIR:?}"
export LUMORA_AUDIO_OUTPUT=null
file="$build/fixtures/tone_20s.mp3"
ours=$("$build/bench/bench_engine" "$file" 15 | tail -1)
runs=10
samples=()
for _ in $(seq $runs); do
  t0=$(date +%s%N)
  mpv --no-config --really-quiet --ao=null --vo=null --length=0.1 "$file" >/dev/null 2>&1
  t1=$(date +%s%N)
  samples+=("$(( (t1 - t0) / 1000 ))")
done
peer=$(printf '%s\n' "${samples[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.2f", a[int((NR+1)/2)]/1000}')
ratio=$(awk -v o="$ours" -v p="$peer" 'BEGIN {printf "%.1f", p/o}')
echo "figure: load_to_first_position ours=${ours}ms peer=mpv-cli:${peer}ms ratio=${ratio} (peer/ours)"
