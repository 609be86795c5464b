#!/usr/bin/env bash
# Decrypting a 10 MB stored file against `openssl enc -d`, and saving then
# loading the 1189 cached chapters against the sqlite3 command line doing the
# same statements in one transaction. Same inputs, same folder, same run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${LUMORA_BUILD_DIR:-$root/build-release}"
bench="$build/bench/bench_persistence"
runs=15
work="$(mktemp -d "$build/bench-persistence.XXXXXX")"
trap 'rm -rf "$work"' EXIT

key="$(sed -n 's/^LUMORA_STORAGE_KEY:STRING=//p' "$build/CMakeCache.txt")"
keyhex="$(printf '%s' "$key" | xxd -p -c 64)"
iv=00000000000000000000000000000000
head -c $((10 * 1024 * 1024)) /dev/urandom > "$work/plain.mp3"
openssl enc -aes-256-cbc -K "$keyhex" -iv "$iv" -in "$work/plain.mp3" -out "$work/stored.enc"

# Median wall time of a command in milliseconds.
median_ms() {
  local times=() t0 t1
  for _ in $(seq "$runs"); do
    t0=$(date +%s%N); "$@" >/dev/null; t1=$(date +%s%N)
    times+=("$(( (t1 - t0) / 1000 ))")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.3f", a[int((NR+1)/2)] / 1000}'
}

# Ours: Google Benchmark medians (real time, ms).
LUMORA_BENCH_ENC_FILE="$work/stored.enc" LUMORA_BENCH_OUT_DIR="$work" \
  "$bench" --benchmark_repetitions=$runs --benchmark_report_aggregates_only=true \
  --benchmark_format=json > "$work/ours.json"
if jq -e '[.benchmarks[] | select(.error_occurred == true)] | length > 0' "$work/ours.json" >/dev/null; then
  jq -r '.benchmarks[] | select(.error_occurred == true) | "\(.name): \(.error_message)"' "$work/ours.json" >&2
  exit 1
fi
ours_ms() { jq -r --arg n "$1/real_time_median" '.benchmarks[] | select(.name==$n) | .real_time' "$work/ours.json"; }
cmp -s "$work/plain.mp3" "$work/decrypted.mp3" || { echo "decrypted copy differs from the original" >&2; exit 1; }

# Peer 1: openssl decrypting the same file into the same folder.
peer_dec=$(median_ms openssl enc -d -aes-256-cbc -K "$keyhex" -iv "$iv" -in "$work/stored.enc" -out "$work/openssl.mp3")
ours_dec=$(ours_ms BM_DecryptToFile)
mb=10
awk -v o="$ours_dec" -v p="$peer_dec" -v mb="$mb" 'BEGIN {
  printf "figure: decrypt_10mb ours=%.0fMB/s peer=openssl:%.0fMB/s ratio=%.2f (ours/peer throughput, goal >= 0.9)\n",
    mb * 1000 / o, mb * 1000 / p, (mb / o) / (mb / p) }'

# Peer 2: the sqlite3 command line, same schema, same rows, one transaction,
# then the same ordered read.
sqlite3 "$work/peer.db" "CREATE TABLE playlist(
        id TEXT PRIMARY KEY,
        serialNumber TEXT, folderName TEXT, displayName TEXT,
        bookNameFormatted TEXT, chapterNumberFormatted TEXT,
        audioUriStr TEXT, pCloudFileId INTEGER,
        playlistKey TEXT
      ); PRAGMA user_version = 1;"
{
  echo "BEGIN;"
  echo "DELETE FROM playlist WHERE playlistKey='cached_playlist_v1';"
  for i in $(seq 1 1189); do
    s=$(printf '%04d' "$i"); b=$(( (i - 1) / 20 + 1 )); c=$(printf '%02d' $(( (i - 1) % 20 + 1 )))
    echo "INSERT OR REPLACE INTO playlist VALUES('1234567${i}_$s','$s','Книга $b','Книга $b $c','Книга $b','$c','',$((7000000000 + i)),'cached_playlist_v1');"
  done
  echo "COMMIT;"
  echo "SELECT id, serialNumber, folderName, displayName, bookNameFormatted, chapterNumberFormatted, audioUriStr, pCloudFileId FROM playlist WHERE playlistKey='cached_playlist_v1' ORDER BY serialNumber;"
} > "$work/peer.sql"
sqlite_run() { sqlite3 "$work/peer.db" < "$work/peer.sql"; }
[ "$(sqlite_run | wc -l)" -eq 1189 ] || { echo "sqlite3 peer did not return 1189 rows" >&2; exit 1; }
peer_db=$(median_ms sqlite_run)
ours_db=$(ours_ms BM_SaveLoadPlaylist)
awk -v o="$ours_db" -v p="$peer_db" 'BEGIN {
  printf "figure: playlist_1189_save_load ours=%.2fms peer=sqlite3:%.2fms ratio=%.2f (ours/peer time, goal <= 2)\n", o, p, o / p }'
