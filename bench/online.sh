#!/usr/bin/env bash
# Online library figures against the stand-in pCloud, each beside curl on the
# same server in the same run:
#   listing   1189 + 200 + 50 files to a sorted library  vs  curl fetching the listing
#   download  a 5 MB file: its link asked for, the body fetched and stored
#             encrypted  vs  curl asking for the same link, then curl -o of the body
set -euo pipefail
build="${LUMORA_BUILD_DIR:?run through scripts/bench}"
work="$(mktemp -d)"
server_pid=""
cleanup() { [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

# The tree: a whole Bible, 200 songs (one of them 5 MB), 50 background tracks.
root="$work/library"
books="Битие:50 Изход:40 Левит:27 Числа:36 Второзаконие:34 Исус_Навин:24 Съдии:21 Рут:4 1_Царе:31 2_Царе:24
3_Царе:22 4_Царе:25 1_Летописи:29 2_Летописи:36 Ездра:10 Неемия:13 Естир:10 Йов:42 Псалми:150 Притчи:31
Еклесиаст:12 Песен_на_песните:8 Исая:66 Йеремия:52 Плач_Еремиев:5 Езекиил:48 Даниил:12 Осия:14 Йоил:3 Амос:9
Авдий:1 Йона:4 Михей:7 Наум:3 Авакум:3 Софония:3 Агей:2 Захария:14 Малахия:4 Матей:28 Марк:16 Лука:24 Йоан:21
Деяния:28 Римляни:16 1_Коринтяни:16 2_Коринтяни:13 Галатяни:6 Ефесяни:6 Филипяни:4 Колосяни:4 1_Солунци:5
2_Солунци:3 1_Тимотей:6 2_Тимотей:4 Тит:3 Филимон:1 Евреи:13 Яков:5 1_Петър:5 2_Петър:3 1_Йоан:5 2_Йоан:1
3_Йоан:1 Юда:1 Откровение:22"
serial=0
for entry in $books; do
  book="${entry%%:*}"; book="${book//_/ }"; n="${entry##*:}"
  mkdir -p "$root/Аудио Библия/$book"
  for ((c = 1; c <= n; c++)); do
    serial=$((serial + 1))
    printf 'x' > "$root/Аудио Библия/$book/$(printf '%04d' $serial)_${book}_$(printf '%02d' $c).mp3"
  done
done
mkdir -p "$root/Хитове/Нови" "$root/Инструментали"
for ((i = 1; i < 200; i++)); do printf 'x' > "$root/Хитове/Нови/Песен $i.mp3"; done
# Random bytes behind an ID3 mark: the client keeps only bodies that start like audio.
{ printf 'ID3'; head -c 5242877 /dev/urandom; } > "$root/Хитове/Нови/Голяма.mp3"
for ((i = 1; i <= 50; i++)); do printf 'x' > "$root/Инструментали/Пад $i.mp3"; done

"$build/tools/fake_pcloud/fake_pcloud" --root "$root" --port 0 > "$work/server.txt" &
server_pid=$!
for _ in $(seq 50); do grep -q '^fake_pcloud: ' "$work/server.txt" 2>/dev/null && break; sleep 0.1; done
api="$(sed -n 's/^fake_pcloud: \(http:[^ ]*\) code=\([^ ]*\).*/\1/p' "$work/server.txt")"
code="$(sed -n 's/^fake_pcloud: \(http:[^ ]*\) code=\([^ ]*\).*/\2/p' "$work/server.txt")"

export LUMORA_PCLOUD_API="$api" LUMORA_PCLOUD_CODE="$code" LUMORA_BENCH_SONG="Голяма"
export LUMORA_DATA_DIR="$work/data" LUMORA_CACHE_DIR="$work/cache" LUMORA_CONFIG_DIR="$work/config"
# Ours: one run of the benchmark binary for the named figure, its mean real
# time in ms. Names in the CSV read "BM_Name/min_time:2.000/real_time", quoted.
ours_ms() { # benchmark
  "$build/bench/bench_online" --benchmark_filter="^$1/" --benchmark_out="$work/ours.csv" \
    --benchmark_out_format=csv >/dev/null 2>"$work/bench.err" || { cat "$work/bench.err" >&2; exit 1; }
  awk -F, -v n="\"$1" 'index($1, n "/") == 1 || $1 == n "\"" { print $3 }' "$work/ours.csv" | head -1
}

# curl, timed by itself (time_total), averaged over the same kind of runs.
curl_avg() { # url runs
  local total=0 i t
  for ((i = 0; i < $2; i++)); do
    t="$(curl -s -o "$work/curl.out" -w '%{time_total}' "$1")"
    total="$(awk -v a="$total" -v b="$t" 'BEGIN{print a+b}')"
  done
  awk -v a="$total" -v n="$2" 'BEGIN{printf "%.2f", a*1000/n}'
}
# The program asks for the file's link before each download (links expire),
# so curl does too: the link request and the body, both timed, summed. Neither
# side syncs the file to disk.
curl_download_avg() { # runs
  local total=0 i t_link t_body link_json host path
  for ((i = 0; i < $1; i++)); do
    t_link="$(curl -s -o "$work/link.json" -w '%{time_total}' "$api/getpubaudiolink?code=$code&fileid=$fileid")"
    link_json="$(cat "$work/link.json")"
    host="$(printf '%s' "$link_json" | sed -n 's/.*"hosts":\["\([^"]*\)".*/\1/p')"
    path="$(printf '%s' "$link_json" | sed -n 's/.*"path":"\([^"]*\)".*/\1/p')"
    t_body="$(curl -s -o "$work/curl.out" -w '%{time_total}' "http://$host$path")"
    total="$(awk -v a="$total" -v b="$t_link" -v c="$t_body" 'BEGIN{print a+b+c}')"
  done
  awk -v a="$total" -v n="$1" 'BEGIN{printf "%.2f", a*1000/n}'
}
median3() { printf '%s\n' "$@" | sort -g | sed -n 2p; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{printf "%.2f", a/b}'; }

listing_url="$api/showpublink?code=$code&recursive=1"
fileid="$(curl -s "$listing_url" | grep -o '{[^{}]*"name":"Голяма.mp3"[^{}]*}' | grep -o '"fileid":[0-9]*' | grep -o '[0-9][0-9]*')"
# Both sides warm (the program has fetched the listing before its loop).
curl_download_avg 1 >/dev/null

ours_list="$(ours_ms BM_ListLibrary)"
peer_list="$(curl_avg "$listing_url" 20)"
# The download in three alternating rounds, so that a neighbour's load falls
# on both sides alike; the figure is each side's median round.
dl_ours=() dl_peer=()
for _ in 1 2 3; do
  dl_ours+=("$(ours_ms BM_DownloadAndStore)")
  dl_peer+=("$(curl_download_avg 20)")
done
[ "$(stat -c %s "$work/curl.out")" -eq 5242880 ] || { echo "online.sh: curl did not fetch the whole file" >&2; exit 1; }
ours_dl="$(median3 "${dl_ours[@]}")"
peer_dl="$(median3 "${dl_peer[@]}")"

printf 'figure: online_listing_1439_files ours=%.2fms peer=curl:%sms ratio=%s (ours/peer; peer only fetches the JSON)\n' \
  "$ours_list" "$peer_list" "$(ratio "$ours_list" "$peer_list")"
printf 'figure: online_download_store_5MB ours=%.2fms peer=curl:%sms ratio=%s (ours/peer; link + body on both sides, median of 3 alternating rounds; goal <= 1.2)\n' \
  "$ours_dl" "$peer_dl" "$(ratio "$ours_dl" "$peer_dl")"
