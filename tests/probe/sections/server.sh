# Server faults and kill -9 during the work that writes files.
#   1. The fault table against the stand-in (error codes, malformed JSON, 5xx,
#      silence before and after the headers, cut bodies, resets, bodies that
#      are not audio, hostile names, a listing of 100,000 entries).
#   2. kill -9 at a random moment of a download, a stream copy, a decryption,
#      a playlist save and a progress save (PROBE_KILLS each, 50 by default);
#      then what a start does first, and the judgement: integrity_check of
#      player.db, no partial file under a final name, none left at all.
set -uo pipefail
source "$(dirname "$0")/../lib.sh"
probe="$LUMORA_BUILD_DIR/tests/probe_server"
kills="${PROBE_KILLS:-50}"
tried=0 survived=0 lost=0
count() { # one judged line
  echo "$1"
  tried=$((tried + 1))
  case "$1" in survived*) survived=$((survived + 1)) ;; *) lost=$((lost + 1)) ;; esac
}

fresh_folders faults
while IFS= read -r line; do
  case "$line" in survived* | lost*) count "$line" ;; "listing of"* | "server faults"*) echo "$line" ;; esac
done < <("$probe" faults 2>/dev/null)

library="$PROBE_WORK/library"
"$probe" make-library "$library"
start_stand_in "$library"
trap 'kill "$server_pid" 2>/dev/null' EXIT
for op in download stream-copy decrypt playlist-save progress-save; do
  fresh_folders "$op"
  for ((i = 1; i <= kills; i++)); do
    "$probe" worker "$op" "$library" >/dev/null 2>&1 &
    pid=$!
    random_pause 600
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    verdict="$("$probe" verify "$op" "$library" 2>/dev/null | tail -1)"
    case "$verdict" in
      survived) count "survived kill -9 #$i during $op" ;;
      *) count "lost kill -9 #$i during $op: ${verdict#lost: }" ;;
    esac
  done
done
echo "server: tried $tried / survived $survived / lost $lost"
