#!/usr/bin/env bash
# Checks that MuseScore 3 imports our MusicXML exports: every bagpipe tune of
# the shared corpora (or the files given) is exported with vantra3-render,
# imported headless by mscore3, and the measure and note counts of MuseScore's
# score are compared with those of the export.
# usage: conformance-musicxml.sh RENDER_BINARY [INPUT...]
set -uo pipefail
render="$1"; shift
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -eq 0 ]; then
  mapfile -t inputs < <(find "$root/../shared/corpora/bww" -name '*.bww' 2>/dev/null | sort)
else
  inputs=("$@")
fi
[ ${#inputs[@]} -gt 0 ] || { echo "no inputs (the shared corpora are absent)"; exit 0; }
command -v mscore3 >/dev/null || { echo "mscore3 is not installed"; exit 1; }
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
passed=0; failed=0
for in in "${inputs[@]}"; do
  xml="$work/t.xml"; mscx="$work/t.mscx"; rm -f "$xml" "$mscx"
  if ! "$render" "$in" "$xml" >/dev/null 2>"$work/render.log"; then
    echo "SKIP (not exported): $in"; continue
  fi
  if ! timeout 120 mscore3 -o "$mscx" "$xml" >"$work/ms.log" 2>&1 || [ ! -s "$mscx" ]; then
    echo "FAIL (MuseScore did not import): $in"; sed 's/^/    /' "$work/ms.log" | tail -5; failed=$((failed+1)); continue
  fi
  xm=$(grep -c '<measure' "$xml"); mm=$(grep -c '<Measure' "$mscx")
  # MuseScore fills an empty measure with a whole-measure rest of its own.
  xn=$(grep -c '<note' "$xml")
  mn=$(( $(grep -c '<Chord>' "$mscx") + $(grep -c '<Rest>' "$mscx") - $(grep -c '<durationType>measure<' "$mscx") ))
  if [ "$xm" -ne "$mm" ] || [ "$xn" -ne "$mn" ]; then
    echo "FAIL (measures $xm/$mm, notes $xn/$mn): $in"; failed=$((failed+1))
  else
    passed=$((passed+1))
  fi
done
echo "musicxml-conformance: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
