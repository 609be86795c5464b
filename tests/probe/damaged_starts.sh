#!/usr/bin/env bash
# Starts the real program on damaged local state, and imports hostile Bible
# sources with it, and tells whether it came through and whether what the
# user had is still there:
#
#   bash tests/probe/damaged_starts.sh [build folder]      (default: build/)
#
# Each case gets folders of its own (data, config, cache). A start runs
# offscreen for $LUMORA_PROBE_SECONDS (default 8) without an online library;
# it survived when the program is still running at the end, reported no
# failed start ("[_init] ...") and stayed under 1 GB of memory. Something is
# lost when the rows (or, for a file that is no database, the bytes) that were
# there before are found neither in player.db nor in a file set aside beside
# it, or when player.db fails SQLite's integrity check. An import
# (lumora --import-bible) survived when it ended within 60 s, under 1 GB,
# with the exit code a user should see (0 for a Bible text, 1 for anything
# else); it lost something when a failed import changed the text imported
# before. Prints one line per case, then "tried N / survived N / lost N";
# exits 1 unless everything survived and nothing was lost. Needs sqlite3,
# python3.
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
app="$build/bin/lumora"
seconds="${LUMORA_PROBE_SECONDS:-8}"
[ -x "$app" ] || { echo "no program at $app (build first)"; exit 2; }
work="$(mktemp -d)"
# LUMORA_PROBE_KEEP=1 keeps every case's folders and log for a look.
if [ -n "${LUMORA_PROBE_KEEP:-}" ]; then echo "cases in $work"; else trap 'rm -rf "$work"' EXIT; fi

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

# Runs a command in the background, watching it for at most $1 seconds:
# sets alive (still running at the end, then stopped), code (its exit code
# otherwise), peak (largest resident size, KB) and elapsed (tenths of a second).
watch() {
  local limit="$1"
  shift
  "$@" &
  local pid=$!
  peak=0 alive=0 code=0 elapsed=0
  for ((elapsed = 0; elapsed < limit * 10; elapsed++)); do
    kill -0 "$pid" 2>/dev/null || break
    rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
    [ "${rss:-0}" -gt "$peak" ] && peak=$rss
    [ "$peak" -gt 1048576 ] && break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    alive=1
    kill -TERM "$pid" 2>/dev/null
  fi
  wait "$pid" 2>/dev/null
  code=$?
}

# The program as a user starts it, in this case's folders. It takes the
# place of the (sub)shell that calls it, so that watch sees and stops the
# program itself.
start_app() {
  local full="$1"
  shift
  local runner=(env QT_QPA_PLATFORM=offscreen LUMORA_AUDIO_OUTPUT=null LUMORA_ASSETS_DIR="$build/assets"
    LUMORA_DATA_DIR="$data" LUMORA_CONFIG_DIR="$config" LUMORA_CACHE_DIR="$cache"
    LUMORA_PCLOUD_CODE= LUMORA_PCLOUD_API=http://127.0.0.1:9 "$app" "$@")
  if [ "$full" = 1 ]; then
    # Every write that grows a file fails as on a full disk (SIGXFSZ stays
    # ignored across exec); the log goes through a pipe, which is no file.
    exec bash -c 'trap "" XFSZ; ulimit -f 0; exec "$@"' _ "${runner[@]}" > >(cat >"$case_dir/log") 2>&1
  else
    exec "${runner[@]}" >"$case_dir/log" 2>&1
  fi
}

report() {
  local name="$1" why="$2" gone="$3" note="$4"
  tried=$((tried + 1))
  local verdict="survived"
  if [ -n "$why" ]; then verdict="FAILED ($why)"; else survived=$((survived + 1)); fi
  if [ -n "$gone" ]; then verdict+=", LOST ($gone)"; lost=$((lost + 1)); fi
  printf '%-30s %s%s\n' "$name" "$verdict" "${note:+  | $note}"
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

  watch "$seconds" start_app "$full"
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

  report "$name" "$why" "$gone" "$(grep -m1 '^\[PlayerDb\]' "$case_dir/log" | cut -c1-110)"
done

# Hostile sources for --import-bible, each over a text imported before.
import_one_usfm_file() { cp "$root/tests/fixtures/bible/MAT.usfm" "$src/40MAT.usfm"; source="$src/40MAT.usfm"; expect=0; }
import_usfm_headings_between_verses() {
  printf '\\id MAT\n\\c 1\n\\p\n\\v 3 Ред\n\\ms Голям раздел\n\\s1 Раздел\n\\r (Лука 3)\n\\p\n\\v 4 Четири\n' >"$src/m.usfm"
  source="$src/m.usfm" expect=0
}
import_usfm_400000_nested_styles() {
  python3 -c 'import sys; sys.stdout.write("\\id MAT\n\\c 1\n\\p\n\\v 1 " + "\\bd x" * 400000 + "\\bd*\n")' >"$src/m.usfm"
  source="$src/m.usfm" expect=1
}
import_usfm_100000_nested_notes() {
  python3 -c 'import sys; sys.stdout.write("\\id MAT\n\\c 1\n\\p\n\\v 1 " + "\\f + \\ft a" * 100000 + "\\f*\n")' >"$src/m.usfm"
  source="$src/m.usfm" expect=1
}
import_usfm_style_open_every_verse() {
  python3 -c 'import sys; sys.stdout.write("\\id MAT\n\\c 1\n\\p\n" + "".join("\\v %d \\bd x\n" % v for v in range(1, 5000)) + "\\bd*\n")' >"$src/m.usfm"
  source="$src/m.usfm" expect=1
}
import_usfm_1mb_distinct_markers() {
  python3 -c 'import sys; sys.stdout.write("\\id MAT\n\\c 1\n\\p\n" + "".join("\\v %d \\zq%d x " % (i + 1, i) for i in range(60000)))' >"$src/m.usfm"
  source="$src/m.usfm" expect=0
}
import_usfm_many_running_heads() {
  python3 -c 'import sys; sys.stdout.write("\\id MAT\n\\c 1\n\\p\n\\v 1 " + "\\h a " * 150000)' >"$src/m.usfm"
  source="$src/m.usfm" expect=0
}
import_usfm_chapter_2000000000() {
  printf '\\id JUD\n\\c 1\n\\p\n\\v 1 Юда.\n\\c 2000000000\n\\p\n\\v 1 Далеч.\n' >"$src/jud.usfm"
  source="$src/jud.usfm" expect=0
}
import_osis_1000000_nested_hi() {
  python3 -c 'import sys; sys.stdout.write("<osis><osisText><div type=\"book\" osisID=\"Matt\"><chapter osisID=\"Matt.1\"><verse osisID=\"Matt.1.1\">" + "<hi type=\"bold\">" * 1000000 + "x" + "</hi>" * 1000000 + "</verse></chapter></div></osisText></osis>")' >"$src/b.osis"
  source="$src/b.osis" expect=1
}
import_osis_not_well_formed() { printf '<osis><div type="book" osisID="Matt"><chapter>\n' >"$src/b.osis"; source="$src/b.osis"; expect=1; }
import_neither_usfm_nor_osis() { printf 'Просто текст.\n' >"$src/notes.txt"; source="$src/notes.txt"; expect=1; }
import_missing_source() { source="$src/nothing-here"; expect=1; }

imports=(one_usfm_file usfm_headings_between_verses usfm_400000_nested_styles usfm_100000_nested_notes
  usfm_style_open_every_verse usfm_1mb_distinct_markers usfm_many_running_heads usfm_chapter_2000000000
  osis_1000000_nested_hi osis_not_well_formed neither_usfm_nor_osis missing_source)

for name in "${imports[@]}"; do
  case_dir="$work/import-$name"
  data="$case_dir/data" config="$case_dir/config" cache="$case_dir/cache" src="$case_dir/src"
  mkdir -p "$data" "$config" "$cache" "$src/before"
  cp "$root/tests/fixtures/bible/MAT.usfm" "$src/before/"
  (start_app 0 --import-bible "$src/before") || { echo "the first import failed ($case_dir/log)"; exit 2; }
  before=$(cat "$data"/assets/bible/*.usx | md5sum)
  "import_$name"
  watch 60 start_app 0 --import-bible "$source"
  why=""
  if [ "$alive" = 1 ]; then
    why="still running after 60 s"
  elif [ "$peak" -gt 1048576 ]; then
    why="over 1 GB of memory"
  elif [ "$code" != "$expect" ]; then
    why="exit code $code, not $expect"
  fi
  gone=""
  if [ "$expect" != 0 ] && [ "$(cat "$data"/assets/bible/*.usx 2>/dev/null | md5sum)" != "$before" ]; then
    gone="the text imported before changed"
  fi
  report "import $name" "$why" "$gone" "$(printf '%d.%d s, %d MB' $((elapsed / 10)) $((elapsed % 10)) $((peak / 1024)))"
done

echo "tried $tried / survived $survived / lost $lost"
[ "$survived" = "$tried" ] && [ "$lost" = 0 ]
