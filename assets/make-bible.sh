#!/usr/bin/env bash
# Shipped Bible text: the World English Bible of Debian's sword-text-web,
# exported to OSIS by SWORD's mod2osis and converted by the project's own
# converter into USX 3 books. Only the 66 canonical books are kept.
#   make-bible.sh <usx_convert> <output folder> <work folder>
set -euo pipefail
convert="$1"; out="$2"; work="$3"
module=engWEB2015eb
mkdir -p "$work"
osis="$work/$module.osis"
# mod2osis prints a warning banner on stderr; the export itself is fine.
mod2osis "$module" >"$osis" 2>"$work/mod2osis.log"
if [ ! -s "$osis" ]; then
  echo "make-bible: mod2osis produced nothing for $module (is sword-text-web installed?)" >&2
  cat "$work/mod2osis.log" >&2
  exit 1
fi
rm -rf "$out.new"
"$convert" -o "$out.new" "$osis"
books=$(ls "$out.new"/*.usx | wc -l)
chapters=$(cat "$out.new"/*.usx | grep -o '<chapter number=' | wc -l)
if [ "$books" -ne 66 ] || [ "$chapters" -ne 1189 ]; then
  echo "make-bible: expected 66 books and 1189 chapters, got $books and $chapters" >&2
  exit 1
fi
rm -rf "$out"
mv "$out.new" "$out"
rm -f "$osis"
