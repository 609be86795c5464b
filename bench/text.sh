#!/usr/bin/env bash
# The Bible text screen: opening on Psalm 119 against a plain ListView of the
# same 176 texts; the whole-Bible search for "god" against the core search
# alone, with the longest gap between frames meanwhile; the GUI-thread time
# of a position report while following, against a bare Text binding.
set -euo pipefail
build="${LUMORA_BUILD_DIR:?}"
bin="$build/bench/bench_text"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export LUMORA_DATA_DIR="$work/data" LUMORA_CONFIG_DIR="$work/config" LUMORA_CACHE_DIR="$work/cache"
export LUMORA_ASSETS_DIR="$build/assets" LUMORA_AUDIO_OUTPUT=null
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
# Without the shipped text there is nothing to open (a tree built for the
# bench alone lacks it).
if [ ! -d "$LUMORA_ASSETS_DIR/bible" ]; then
  echo "text.sh: no Bible text in $LUMORA_ASSETS_DIR: build the tree's assets first" >&2
  exit 1
fi

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# Opening: one process per sample, over the program's own window, ours and
# the peer taking turns. Beside the wall time, the GUI thread's own time.
# pCloud is a closed loopback port: no figure depends on the network.
export LUMORA_PCLOUD_API="http://127.0.0.1:9" LUMORA_PCLOUD_CODE=""
"$bin" open-screen >/dev/null 2>&1 # warm the file cache for both alike
"$bin" open-plain >/dev/null 2>&1
: >"$work/ours.txt"
: >"$work/peer.txt"
for _ in $(seq 11); do
  "$bin" open-screen 2>/dev/null >>"$work/ours.txt"
  "$bin" open-plain 2>/dev/null >>"$work/peer.txt"
done
field() { sed -n "s/^$1=//p" "$2" | median; }
ours=$(field open_us "$work/ours.txt")
peer=$(field open_us "$work/peer.txt")
awk -v o="$ours" -v p="$peer" 'BEGIN {printf "figure: text_open_psalm119 ours=%.1fms peer=plain-qml-listview:%.1fms ratio=%.2f (ours/peer)\n", o/1000, p/1000, o/p}'
ours=$(field cpu_us "$work/ours.txt")
peer=$(field cpu_us "$work/peer.txt")
awk -v o="$ours" -v p="$peer" 'BEGIN {printf "figure: text_open_psalm119_gui_thread ours=%.1fms peer=plain-qml-listview:%.1fms ratio=%.2f (ours/peer)\n", o/1000, p/1000, o/p}'

# Whole-Bible search: seven runs each, in turns, in one process. The
# offscreen platform has no display to pace frames, so the progress
# animation would be drawn as fast as the GUI thread can draw; the simple
# animation driver paces it by the screen's refresh rate as a display does.
QSG_USE_SIMPLE_ANIMATION_DRIVER=1 "$bin" search 7 2>/dev/null | grep '^ours_us=' >"$work/search.txt"
ours=$(sed -n 's/.*ours_us=\([0-9]*\).*/\1/p' "$work/search.txt" | median)
core=$(sed -n 's/.*core_us=\([0-9]*\).*/\1/p' "$work/search.txt" | median)
gap=$(sed -n 's/.*gap_us=\([0-9]*\).*/\1/p' "$work/search.txt" | sort -n | tail -1)
hits=$(sed -n 's/.*results=\([0-9]*\).*/\1/p' "$work/search.txt" | head -1)
awk -v o="$ours" -v p="$core" -v h="$hits" 'BEGIN {printf "figure: text_search_god_to_drawn ours=%.1fms peer=core-search:%.1fms ratio=%.2f (ours/peer, %d hits)\n", o/1000, p/1000, o/p, h}'
awk -v g="$gap" 'BEGIN {printf "figure: text_search_longest_frame_gap ours=%.1fms peer=goal:50.0ms ratio=%.2f (ours/goal, the longest of all runs)\n", g/1000, g/1000/50}'

# Following: every report of a whole chapter at 10 a second.
line=$("$bin" follow 2>/dev/null | grep '^ours_us=')
ours=$(echo "$line" | sed -n 's/.*ours_us=\([0-9.]*\).*/\1/p')
peer=$(echo "$line" | sed -n 's/.*peer_us=\([0-9.]*\).*/\1/p')
awk -v o="$ours" -v p="$peer" 'BEGIN {printf "figure: text_follow_report_gui_time ours=%.1fus peer=bare-text-binding:%.1fus ratio=%.2f (ours/peer; goal under 1000us)\n", o, p, o/p}'
