#!/usr/bin/env bash
# Television player figures: fitting Esther 8:9 (the longest verse shipped)
# at 1920x1080 against its goal and beside one plain layout of the same
# text; the GUI-thread time of one position report while following a verse.
set -euo pipefail
build="${LUMORA_BUILD_DIR:?}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export LUMORA_ASSETS_DIR="$build/assets" LUMORA_DATA_DIR="$work/data" LUMORA_CACHE_DIR="$work/cache" LUMORA_CONFIG_DIR="$work/config"

"$build/bench/bench_tv" --benchmark_format=json --benchmark_min_time=1 >"$work/ours.json" 2>/dev/null

python3 - "$work/ours.json" <<'PY'
import json, sys
b = {x["name"].replace("/real_time", ""): x for x in json.load(open(sys.argv[1]))["benchmarks"]}
fit = b["BM_FitLongestVerse"]; plain = b["BM_PlainLayout"]["real_time"]; follow = b["BM_FollowReport"]["real_time"]
f = fit["real_time"]
print(f"figure: tv_fit_longest_verse ours={f:.3f}ms peer=goal:5ms ratio={5/f:.1f} (goal/ours; Esther 8:9, {int(fit['chars'])} chars, size {fit['size']:.2f}, scrollable={int(fit['scrollable'])})")
print(f"figure: tv_fit_vs_plain_layout ours={f:.3f}ms peer=one-layout:{plain:.3f}ms ratio={f/plain:.1f} (ours/one layout; ten halvings and a last layout)")
print(f"figure: tv_follow_report ours={follow*1000:.2f}us peer=goal:1000us ratio={1/follow:.0f} (goal/ours; GUI-thread time per position report, a new verse fitted at each)")
PY
