#!/usr/bin/env bash
# Copies seed inputs for one fuzz target into a folder: the project's own
# fixtures and, when the shared corpora sit beside the checkout, their files.
set -euo pipefail
name="$1"; out="$2"
root="$(cd "$(dirname "$0")/.." && pwd)"
corpora="$root/../shared/corpora"
case "$name" in
  *Bagpipe*|*Bww*|*Bgp*) exts="bww bmw bgp" ;;
  *MusicXml*)            exts="xml musicxml" ;;
  *Abc*)                 exts="abc" ;;
  *Project*)             exts="vtj" ;;
  *Mxl*)                 exts="mxl" ;;
  *)                     exts="" ;;
esac
for e in $exts; do
  find "$root/src" -path '*/tests/data/*' -name "*.$e" -exec cp {} "$out/" \; 2>/dev/null || true
  find "$root/src" -path '*/fuzz/corpus/*' -name "*.$e" -exec cp {} "$out/" \; 2>/dev/null || true
  if [ -d "$corpora" ]; then
    find "$corpora" -name "*.$e" -size -64k -exec cp {} "$out/" \; 2>/dev/null || true
  fi
done
