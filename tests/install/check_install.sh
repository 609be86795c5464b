#!/usr/bin/env bash
# Installs the build into a fresh prefix, moves the whole prefix elsewhere and
# starts the installed program from its new place. Checks that nothing lands
# outside the prefix; that the launcher, the icons in every size and the
# metainfo are where the desktop looks for them and pass the desktop's own
# validators; and that the program comes up from there (offscreen, folders of
# its own, no session bus) with its window and no QML error, saying once that
# there is no bus.
# Usage: check_install.sh <build folder>
set -euo pipefail
build="$1"
id=bg.velmar.lumora
work="$(mktemp -d)"
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/stage" >"$work/install.log"
outside=$(sed -n 's/^-- \(Installing\|Up-to-date\): //p' "$work/install.log" | grep -v "^$work/stage/" || true)
[ -z "$outside" ] || fail "installed outside the prefix: $outside"

mv "$work/stage" "$work/moved"
p="$work/moved"

[ -x "$p/bin/lumora" ] || fail "no bin/lumora"
for f in share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg share/lumora/assets/bible/GEN.usx \
         share/lumora/assets/bible/REV.usx share/lumora/assets/bg.jpg; do
  [ -s "$p/$f" ] || fail "missing $f"
done
books=$(find "$p/share/lumora/assets/bible" -name '*.usx' | wc -l)
[ "$books" -eq 66 ] || fail "$books books installed, not 66"
for s in 16 22 24 32 48 64 128 256 512; do
  png="$p/share/icons/hicolor/${s}x${s}/apps/$id.png"
  file "$png" | grep -q "PNG image data, $s x $s," || fail "icon ${s}x${s}: $(file "$png")"
done

desktop="$p/share/applications/$id.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx "Exec=lumora" "$desktop" || fail "the launcher does not start lumora"
grep -qx "Icon=$id" "$desktop" || fail "the launcher's icon is not $id"
appstreamcli validate --no-net "$p/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" \
  || { cat "$work/appstream.log" >&2; fail "appstreamcli validate"; }
version=$("$p/bin/lumora" --version | awk '{print $NF}')
release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$p/share/metainfo/$id.metainfo.xml" | head -1)
[ "$version" = "$release" ] || fail "metainfo's newest release $release is not the program's $version"

mkdir -p "$work/home"
env -u LUMORA_ASSETS_DIR HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
  LUMORA_DATA_DIR="$work/data" LUMORA_CACHE_DIR="$work/cache" LUMORA_CONFIG_DIR="$work/config" \
  LUMORA_PCLOUD_API="http://127.0.0.1:9" LUMORA_PCLOUD_CODE="" LUMORA_AUDIO_OUTPUT=null \
  QT_QPA_PLATFORM=offscreen DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" \
  "$p/bin/lumora" >"$work/out" 2>"$work/err" &
pid=$!
# The program says there is no bus once its window is made.
nobus='^\[Desktop\] Няма D-Bus сесия'
for _ in $(seq 1200); do
  grep -q "$nobus" "$work/out" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
grep -q "$nobus" "$work/out" || { cat "$work/out" "$work/err" >&2; fail "the installed program did not come up"; }
kill -0 "$pid" 2>/dev/null || { cat "$work/err" >&2; fail "the installed program ended by itself"; }
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=""
[ "$(grep -c "$nobus" "$work/out")" -eq 1 ] || fail "the missing bus is said more than once"
if grep -E "(qrc|file):/.*:[0-9]+(:[0-9]+)?: |Cannot open|QQmlApplicationEngine failed" "$work/err"; then
  fail "QML errors in the installed program"
fi
echo "installed, moved and started from $p"
