# Helpers for the probe's sections (sourced).

# Starts the stand-in pCloud on a folder and exports its address and code.
# Sets server_pid; the caller stops it.
start_stand_in() { # folder
  "$LUMORA_BUILD_DIR/tools/fake_pcloud/fake_pcloud" --root "$1" --port 0 >"$PROBE_WORK/server.txt" &
  server_pid=$!
  for _ in $(seq 100); do grep -q '^fake_pcloud: ' "$PROBE_WORK/server.txt" 2>/dev/null && break; sleep 0.05; done
  LUMORA_PCLOUD_API="$(sed -n 's/^fake_pcloud: \(http:[^ ]*\) code=.*/\1/p' "$PROBE_WORK/server.txt")"
  LUMORA_PCLOUD_CODE="$(sed -n 's/^fake_pcloud: [^ ]* code=\([^ ]*\).*/\1/p' "$PROBE_WORK/server.txt")"
  export LUMORA_PCLOUD_API LUMORA_PCLOUD_CODE
}

# Fresh data, cache and config folders under $PROBE_WORK/<name>.
fresh_folders() { # name
  rm -rf "${PROBE_WORK:?}/$1"
  mkdir -p "$PROBE_WORK/$1/data" "$PROBE_WORK/$1/cache" "$PROBE_WORK/$1/config"
  export LUMORA_DATA_DIR="$PROBE_WORK/$1/data" LUMORA_CACHE_DIR="$PROBE_WORK/$1/cache" \
    LUMORA_CONFIG_DIR="$PROBE_WORK/$1/config"
}

# A random pause of 0 to $1 milliseconds.
random_pause() { sleep "$(awk -v m="$1" -v r="$RANDOM" 'BEGIN{printf "%.3f", (r % (m + 1)) / 1000}')"; }
