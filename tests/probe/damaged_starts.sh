#!/usr/bin/env bash
# Starts the real program on damaged local state and tells whether it came
# up and whether what the user had is still there:
#
#   bash tests/probe/damaged_starts.sh [build folder]      (default: build/)
#
# Each state gets folders of its own (data, config, cache) and the program
# runs offscreen for $LUMORA_PROBE_SECONDS (default 8) without an online
# library. A start survived when the program is still running at the end,
# reported no failed start ("[_init] ...") and stayed under 1 GB of memory.
# Something is lost when the rows (or, for a file that is no database, the
# bytes) that were there before are found neither in player.db nor in a file
# set aside beside it, or when player.db fails SQLite's integrity check.
# Prints one line per state, then "tried N / survived N / lost N"; exits 1
# unless every start survived and nothing was lost. Needs sqlite3, python3.
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
app="$build/bin/lumora"
seconds="${LUMORA_PROBE_SECONDS:-8}"
[ -x "$app" ] || { echo "no program at $app (build first)"; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

schema="CREATE TABLE history(
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        displayName TEXT, folderName TEXT,
        positionSeconds REAL, timestamp INTEGER
      );
CREATE TABLE favorites(
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        displayName TEXT, folderName TEXT, positionSeconds REAL,
        UNIQUE(displayName, folderName)
      );
CREATE TABLE playlist(
        id TEXT PRIMARY KEY,
        serialNumber TEXT, folderName TEXT, displayName TEXT,
        bookNameFormatted TEXT, chapterNumberFormatted TEXT,
        audioUriStr TEXT, pCloudFileId INTEGER,
        playlistKey TEXT
      );"
rows="INSERT INTO history (displayName, folderName, positionSeconds, timestamp)
        VALUES ('0001_Битие_01', 'Битие', 42.5, 1700000000000);
      INSERT INTO favorites (displayName, folderName, positionSeconds) VALUES ('0040_Матей_01', 'Матей', 7);
      INSERT INTO playlist VALUES ('GEN_1', '0001', 'Битие', '0001_Битие_01', 'Битие', '01', '', 1,
        'cached_playlist_v1');"

tried=0 survived=0 lost=0

# The states. Each prepares $data, $config and $userassets of its case and
# says what must not be lost: "rows" (the rows above), "bytes" (the file as
# it was) or "none".
state_garbage() { head -c 8192 /dev/urandom >"$data/player.db"; keep=bytes; }
state_text() { printf 'Това не е база данни.\n' >"$data/player.db"; keep=bytes; }
state_empty_file() { : >"$data/player.db"; keep=none; }
state_version_2() { sqlite3 "$data/player.db" "$schema $rows PRAGMA user_version = 2;"; keep=rows; }
state_missing_table() {
  sqlite3 "$data/player.db" "$schema $rows DROP TABLE playlist; PRAGMA user_version = 1;"
  keep=rows
}
state_missing_column() {
  sqlite3 "$data/player.db" "$schema $rows DROP TABLE playlist;
    CREATE TABLE playlist(id TEXT PRIMARY KEY, displayName TEXT); PRAGMA user_version = 1;"
  keep=rows
}
state_tables_without_version() { sqlite3 "$data/player.db" "$schema $rows"; keep=rows; }
state_null_in_cached_row() {
  sqlite3 "$data/player.db" "$schema $rows PRAGMA user_version = 1;
    INSERT INTO playlist VALUES ('GEN_2', '0002', 'Битие', NULL, 'Битие', '02', '', 2, 'cached_playlist_v1');
    INSERT INTO playlist VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'cached_worship_v1');
    INSERT INTO history VALUES (99, NULL, NULL, NULL, NULL);"
  keep=rows
}
state_damaged_pages() {
  sqlite3 "$data/player.db" "$schema PRAGMA user_version = 1;
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500)
    INSERT INTO history (displayName, folderName, positionSeconds, timestamp) SELECT 'глава ' || i, 'папка', 1, i FROM n;"
  python3 - "$data/player.db" <<'EOF'
import sys
with open(sys.argv[1], 'r+b') as f:
    f.seek(4096)
    f.write(b'\xa5' * (7 * 4096))
EOF
  keep=bytes
}
state_stray_journal() {
  sqlite3 "$data/player.db" "$schema $rows PRAGMA user_version = 1;"
  head -c 4096 /dev/urandom >"$data/player.db-journal"
  keep=rows
}
state_locked() {
  sqlite3 "$data/player.db" "$schema $rows PRAGMA user_version = 1;"
  # Another program holds the file for longer than the program waits (5 s).
  python3 - "$data/player.db" "$((seconds + 2))" <<'EOF' &
import sqlite3, sys, time
c = sqlite3.connect(sys.argv[1], isolation_level=None)
c.execute('BEGIN EXCLUSIVE')
c.execute("INSERT INTO favorites (displayName, folderName, positionSeconds) VALUES ('другата', 'програма', 1)")
time.sleep(float(sys.argv[2]))
c.execute('COMMIT')
EOF
  holder=$!
  sleep 0.5
  keep=rows
}
state_folder_in_place() { mkdir -p "$data/player.db/inside"; keep=none; }
state_data_folder_is_a_file() { rm -rf "$data"; printf 'a file' >"$data"; keep=none; }
state_data_folder_cannot_be_made() { data=/proc/lumora-probe-$$/data; keep=none; }
state_disk_full() { full=1; keep=none; }
state_speed_negative() { printf '[General]\nspeed_bible=-5\nspeed_worship=-5\n' >"$config/settings.ini"; keep=none; }
state_speed_zero() { printf '[General]\nspeed_bible=0\nspeed_worship=0\n' >"$config/settings.ini"; keep=none; }
state_speed_huge() { printf '[General]\nspeed_bible=1e308\nspeed_worship=1e308\nspeed=1e308\n' >"$config/settings.ini"; keep=none; }
state_volume_huge() { printf '[General]\nbgm_enabled=true\nbgm_volume=1e308\n' >"$config/settings.ini"; keep=none; }
state_settings_garbage() { head -c 4096 /dev/urandom >"$config/settings.ini"; keep=none; }
state_chapter_2000000000() {
  mkdir -p "$userassets/bible"
  printf '<usx version="3.0"><chapter number="1" style="c"/><chapter number="2000000000" style="c"/></usx>\n' \
    >"$userassets/bible/JUD.usx"
  keep=none
}
state_usx_nested_deep() {
  mkdir -p "$userassets/bible"
  python3 - "$userassets/bible/GEN.usx" <<'EOF'
import sys
depth = 200000
with open(sys.argv[1], 'w') as f:
    f.write('<usx version="3.0"><chapter number="1" style="c"/><para style="p">'
            '<verse number="1" style="v" sid="GEN 1:1"/>' + '<char style="bd">' * depth + 'x'
            + '</char>' * depth + '<verse eid="GEN 1:1"/></para></usx>\n')
EOF
  keep=none
}

states=(garbage text empty_file version_2 missing_table missing_column tables_without_version null_in_cached_row
  damaged_pages stray_journal locked folder_in_place data_folder_is_a_file data_folder_cannot_be_made disk_full
  speed_negative speed_zero speed_huge volume_huge settings_garbage chapter_2000000000 usx_nested_deep)

# Whether the rows the state began with are readable in file $1.
has_rows() {
  [ -f "$1" ] && [ "$(sqlite3 "$1" "SELECT COUNT(*) FROM history WHERE displayName = '0001_Битие_01';" 2>/dev/null)" = 1 ]
}

for name in "${states[@]}"; do
  case_dir="$work/$name"
  data="$case_dir/data" config="$case_dir/config" cache="$case_dir/cache"
  mkdir -p "$data" "$config" "$cache"
  userassets="$data/assets"
  full=0 holder="" keep=none
  "state_$name"
  original=""
  if [ -f "$data/player.db" ]; then
    original="$case_dir/original.db"
    cp "$data/player.db" "$original"
  fi

  runner=(env QT_QPA_PLATFORM=offscreen LUMORA_AUDIO_OUTPUT=null LUMORA_ASSETS_DIR="$build/assets"
    LUMORA_DATA_DIR="$data" LUMORA_CONFIG_DIR="$config" LUMORA_CACHE_DIR="$cache"
    LUMORA_PCLOUD_CODE= LUMORA_PCLOUD_API=http://127.0.0.1:9 "$app")
  if [ "$full" = 1 ]; then
    # Every write that grows a file fails as on a full disk (SIGXFSZ stays
    # ignored across exec); the log goes through a pipe, which is no file.
    bash -c 'trap "" XFSZ; ulimit -f 0; exec "$@"' _ "${runner[@]}" > >(cat >"$case_dir/log") 2>&1 &
  else
    "${runner[@]}" >"$case_dir/log" 2>&1 &
  fi
  pid=$!
  peak=0
  for ((i = 0; i < seconds * 10; i++)); do
    sleep 0.1
    kill -0 "$pid" 2>/dev/null || break
    rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
    [ "${rss:-0}" -gt "$peak" ] && peak=$rss
    [ "$peak" -gt 1048576 ] && break
  done
  alive=0
  if kill -0 "$pid" 2>/dev/null; then
    alive=1
    kill -TERM "$pid" 2>/dev/null
  fi
  wait "$pid" 2>/dev/null
  [ -n "$holder" ] && wait "$holder" 2>/dev/null

  why=""
  [ "$alive" = 1 ] || why="exited early"
  grep -q '^\[_init\]' "$case_dir/log" && why="start failed: $(grep -m1 '^\[_init\]' "$case_dir/log")"
  [ "$peak" -gt 1048576 ] && why="over 1 GB of memory"

  gone=""
  # A file the program left exactly as it found it is not its damage.
  if [ -f "$data/player.db" ] && ! { [ -n "$original" ] && cmp -s "$data/player.db" "$original"; } \
    && [ "$(sqlite3 "$data/player.db" 'PRAGMA integrity_check;' 2>&1)" != ok ]; then
    gone="player.db fails the integrity check"
  fi
  case "$keep" in
    rows)
      found=0
      for f in "$data"/player*.db; do has_rows "$f" && found=1; done
      [ "$found" = 1 ] || gone="the history row is gone"
      ;;
    bytes)
      found=0
      for f in "$data"/player*.db; do [ -f "$f" ] && cmp -s "$f" "$original" && found=1; done
      [ "$found" = 1 ] || gone="the old file is gone"
      ;;
  esac

  tried=$((tried + 1))
  verdict="survived"
  if [ -n "$why" ]; then verdict="FAILED ($why)"; else survived=$((survived + 1)); fi
  if [ -n "$gone" ]; then verdict+=", LOST ($gone)"; lost=$((lost + 1)); fi
  told=$(grep -m1 '^\[PlayerDb\]' "$case_dir/log" | cut -c1-110)
  printf '%-28s %s%s\n' "$name" "$verdict" "${told:+  | $told}"
done

echo "tried $tried / survived $survived / lost $lost"
[ "$survived" = "$tried" ] && [ "$lost" = 0 ]
