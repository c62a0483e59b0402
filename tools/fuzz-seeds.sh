#!/usr/bin/env bash
# Copies seed inputs for one fuzz target into a folder: the project's own
# fixtures and resources and, when the shared corpora sit beside the
# checkout, their files (tune books split into one file a tune, so that each
# stays under the fuzzer's input size). Native scores are also made from
# corpus tunes with the renderer when a build of it is there, and stored
# uncompressed so that the fuzzer works on the archive itself.
set -euo pipefail
name="$1"; out="$2"
root="$(cd "$(dirname "$0")/.." && pwd)"
corpora="$root/../shared/corpora"
render="$root/build/tools/vantra3-render"
clipseeds="$root/build/tools/vantra-clipboard-seeds"
[ -x "$clipseeds" ] || clipseeds="$root/build-fuzz/tools/vantra-clipboard-seeds"
fileseeds="$root/build/tools/vantra-file-seeds"
[ -x "$fileseeds" ] || fileseeds="$root/build-fuzz/tools/vantra-file-seeds"

copy_fixtures() {  # extension...
  for e in "$@"; do
    find "$root/src" \( -path '*/tests/data/*' -o -path '*/fuzz/corpus/*' \) -name "*.$e" -exec cp {} "$out/" \; 2>/dev/null || true
  done
}

copy_corpus() {  # extension...
  [ -d "$corpora" ] || return 0
  for e in "$@"; do
    find "$corpora" -name "*.$e" -size -64k -exec cp {} "$out/" \; 2>/dev/null || true
  done
}

split_abc_books() {
  [ -d "$corpora" ] || return 0
  find "$corpora" -name '*.abc' -size +64k -print0 | while IFS= read -r -d '' book; do
    awk -v dir="$out" -v base="$(basename "$book" .abc)" '
      /^X:/ { n++; file = sprintf("%s/%s-%03d.abc", dir, base, n) }
      n > 0 { print > file }
      /^X:/ && n > 1 { close(prev) } { prev = file }' "$book"
  done
}

native_from_corpus() {
  [ -d "$corpora" ] && [ -x "$render" ] || return 0
  local n=0
  while IFS= read -r -d '' tune; do
    n=$((n + 1)); [ $n -le 40 ] || break
    local target="$out/corpus-$n.vt3"
    if QT_QPA_PLATFORM=offscreen "$render" "$tune" "$target" >/dev/null 2>&1; then
      gzip -dc <"$target" >"$target.plain" 2>/dev/null && mv "$target.plain" "$target" || true
    fi
  done < <(find "$corpora/bww" -name '*.bww' -size -8k -print0 | sort -z)
}

# Clipboard payloads copied from the native fixtures and from native scores
# made of corpus tunes.
clipboard_from_native() {
  [ -x "$clipseeds" ] || return 0
  local scores; scores="$(mktemp -d)"
  local keep="$out"; out="$scores"
  copy_fixtures vt3; native_from_corpus
  out="$keep"
  find "$scores" -name '*.vt3' -print0 | xargs -0 -r "$clipseeds" "$out" >/dev/null 2>&1 || true
  rm -rf "$scores"
}

# Collections, projects, keyboard maps and configuration files written by
# the program's own writers: collections of corpus tunes (as native scores),
# projects holding those scores, maps from the program's default map.
own_files() {  # kind
  [ -x "$fileseeds" ] || return 0
  local scores; scores="$(mktemp -d)"
  local keep="$out"; out="$scores"
  copy_fixtures vt3; native_from_corpus
  out="$keep"
  find "$scores" -name '*.vt3' -print0 | sort -z | xargs -0 -r "$fileseeds" "$1" "$out" "$root/resources/default-keymap.txt" >/dev/null 2>&1 || true
  rm -rf "$scores"
}

# Sample libraries and wave files cut from the program's sample library.
from_library() {  # kind
  [ -x "$fileseeds" ] || return 0
  "$fileseeds" "$1" "$out" "$root/resources/Vantra3.mpl" >/dev/null 2>&1 || true
}

# Compressed MusicXML files packed from the fixtures' and the corpora's
# small MusicXML files.
mxl_from_musicxml() {
  [ -x "$fileseeds" ] || return 0
  local scores; scores="$(mktemp -d)"
  local keep="$out"; out="$scores"
  copy_fixtures xml musicxml; copy_corpus xml musicxml
  out="$keep"
  find "$scores" -type f -size -24k -print0 | sort -z | head -z -n 60 |
    xargs -0 -r "$fileseeds" mxl "$out" - >/dev/null 2>&1 || true
  rm -rf "$scores"
}

# Settings files whose recent lists name corpus tunes and fixtures.
settings_files() {
  [ -x "$fileseeds" ] || return 0
  { find "$root/src" -path '*/tests/data/*' -type f -print0; [ -d "$corpora" ] && find "$corpora" -name '*.bww' -print0; } |
    sort -z | head -z -n 40 | xargs -0 -r "$fileseeds" settings "$out" - >/dev/null 2>&1 || true
}

# Pictures: the program's own, small ones from the docs and, when ImageMagick
# is there, the same as a bitmap and an icon.
pictures() {
  cp "$root/resources/images/"* "$out/" 2>/dev/null || true
  find "$root/docs" -name '*.png' -size -64k -exec cp {} "$out/" \; 2>/dev/null || true
  if command -v convert >/dev/null; then
    for p in "$root/resources/images/"*.png; do
      [ -f "$p" ] || continue
      convert "$p" "$out/$(basename "$p" .png).bmp" 2>/dev/null || true
      convert "$p" -resize 16x16 "$out/$(basename "$p" .png).ico" 2>/dev/null || true
    done
  fi
}

case "$name" in
  *Bagpipe*|*Bww*|*Bgp*) copy_fixtures bww bmw bgp; copy_corpus bww bmw bgp ;;
  *MusicXml*)            copy_fixtures xml musicxml; copy_corpus xml musicxml ;;
  *Abc*)                 copy_fixtures abc; copy_corpus abc; split_abc_books ;;
  *Project*)             copy_fixtures vtj; copy_corpus vtj; own_files project ;;
  *Mxl*)                 copy_fixtures mxl; copy_corpus mxl; mxl_from_musicxml ;;
  *NativeArchive*)       copy_fixtures vt3 vtm; native_from_corpus ;;
  *Image*)               pictures ;;
  *Clipboard*|*Paste*)   copy_fixtures clip; clipboard_from_native ;;
  *Collection*)          copy_fixtures col txt; own_files collection ;;
  *SampleLibrary*)       copy_fixtures mpl; cp "$root/resources/"*.mpl "$out/" 2>/dev/null || true; from_library library ;;
  *Wav*)                 copy_fixtures wav; from_library wave ;;
  *SettingsFile*)        copy_fixtures conf; settings_files ;;
  *ConfigFile*)          copy_fixtures cfg; cp "$root/resources/default-settings.cfg" "$out/"; own_files config ;;
  *KeyboardMap*)         copy_fixtures txt; cp "$root/resources/default-keymap.txt" "$out/"; own_files keymap ;;
  *)                     ;;
esac
