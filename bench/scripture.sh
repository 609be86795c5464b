#!/usr/bin/env bash
# Scripture figures: whole-Bible search against diatheke (SWORD, same World
# English Bible) and grep -c over the same USX files; reading Psalm 119 and
# building the fallback chapter list against their goals; the two XML readers.
set -euo pipefail
build="${LUMORA_BUILD_DIR:?}"
bible="$build/assets/bible"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export LUMORA_ASSETS_DIR="$build/assets" LUMORA_DATA_DIR="$work/data" LUMORA_CACHE_DIR="$work/cache" LUMORA_CONFIG_DIR="$work/config"

"$build/bench/bench_scripture" --benchmark_format=json --benchmark_min_time=1 >"$work/ours.json" 2>/dev/null

# Wall time of a command in milliseconds, the median of n runs.
median_ms() {
  local n="$1"; shift
  local times=()
  for _ in $(seq "$n"); do
    local s e
    s=$(date +%s%N); "$@" >/dev/null 2>&1; e=$(date +%s%N)
    times+=("$(( (e - s) / 1000 ))")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.2f", a[int((NR+1)/2)] / 1000}'
}

cd "$bible"
for word in love Melchizedek; do
  dia_ms=$(median_ms 3 diatheke -b engWEB2015eb -s phrase -k "$word")
  grep_ms=$(median_ms 21 grep -c "$word" -- *.usx)
  dia_hits=$(diatheke -b engWEB2015eb -s phrase -k "$word" | grep -o -- '-- [0-9]* matches' | grep -o '[0-9]*' || echo "?")
  grep_lines=$(cat -- *.usx | grep -c "$word" || true)
  python3 - "$work/ours.json" "$word" "$dia_ms" "$grep_ms" "$dia_hits" "$grep_lines" <<'PY'
import json, sys
data, word, dia, grep, dia_hits, grep_lines = sys.argv[1:]
b = {x["name"].replace("/real_time", ""): x for x in json.load(open(data))["benchmarks"]}
name = "BM_SearchLove" if word == "love" else "BM_SearchMelchizedek"
ours = b[name]["real_time"]; hits = int(b[name]["hits"])
dia = float(dia); grep = float(grep)
print(f"figure: search_{word.lower()}_vs_diatheke ours={ours:.2f}ms peer=diatheke:{dia:.2f}ms ratio={dia/ours:.1f} (diatheke/ours; goal >= 50)")
print(f"figure: search_{word.lower()}_vs_grep ours={ours:.2f}ms peer=grep-c:{grep:.2f}ms ratio={ours/grep:.2f} (ours/grep; goal <= 4)")
print(f"hits: {word} ours={hits} verses (66 books) diatheke={dia_hits} entries (whole module with deuterocanon) grep-c={grep_lines} lines")
PY
done

python3 - "$work/ours.json" <<'PY'
import json, sys
b = {x["name"].replace("/real_time", ""): x for x in json.load(open(sys.argv[1]))["benchmarks"]}
p = b["BM_ReadPsalm119"]["real_time"]; pa = b["BM_ReadPsalm119Async"]["real_time"]
f = b["BM_FallbackLibrary"]["real_time"]
pugi = b["BM_ReadAllVersesPugixml"]["real_time"]; qx = b["BM_ReadAllVersesQXmlStreamReader"]["real_time"]
print(f"figure: read_psalm_119 ours={p:.3f}ms peer=goal:2ms ratio={2/p:.1f} (goal/ours; async with thread hop {pa:.3f}ms, {int(b['BM_ReadPsalm119']['verses'])} verses)")
print(f"figure: fallback_library ours={f:.2f}ms peer=goal:60ms ratio={60/f:.1f} (goal/ours; {int(b['BM_FallbackLibrary']['chapters'])} chapters)")
print(f"figure: xml_reader_all_verses ours=pugixml:{pugi:.2f}ms peer=QXmlStreamReader:{qx:.2f}ms ratio={qx/pugi:.1f} (QXmlStreamReader/pugixml, one thread, 66 books)")
PY
