#!/bin/sh
# Before and after pages of dense corpus tunes, to be looked at by eye when
# the page layout changes.
#
#   tools/page-snapshots.sh AFTER_RENDER [BEFORE_RENDER] [OUT_DIR]
#
# AFTER_RENDER and BEFORE_RENDER are vantra3-render binaries (the build with
# the change, and one without it: for example a build of the commit before it
# in build-before/). Every page of each tune is written as a PNG to
# OUT_DIR/after and OUT_DIR/before (default OUT_DIR: build/page-snapshots),
# and, when ImageMagick's montage is installed, OUT_DIR/<tune>.png shows the
# first and the last page before (left) and after (right).
# The corpora are read from ../shared/corpora; the script stops when they
# are absent.
set -eu

after=${1:?usage: tools/page-snapshots.sh AFTER_RENDER [BEFORE_RENDER] [OUT_DIR]}
before=${2:-}
out=${3:-build/page-snapshots}
corpora=$(dirname "$0")/../../shared/corpora/bww
[ -d "$corpora" ] || { echo "no BWW corpus at $corpora" >&2; exit 1; }

# Dense tunes whose pages the page breaking changes: closed up to keep a
# last staff from standing alone, a page before giving staffs to the last,
# and a part heading that went over with its music.
tunes="
pipeband-music/hornpipes/the_walrus/Walrus The.bww
pipeband-music/airs/alexander_mackenzie/30 Alexander MacKenzie.bww
pipeband-music/4-4_marches/9 set 7 51st Highland Div-Scotland the Brave.bww
pipeband-music/to_process/alle tunes van de Seaforth 1999-2014/set 4 Green Hills of Tyrol-when the battle is over-.bww
limepipes-bww-tests/all_piobaireached_symbols.bww
"

render() {  # binary, folder
    mkdir -p "$2"
    echo "$tunes" | while IFS= read -r tune; do
        [ -n "$tune" ] || continue
        name=$(basename "$tune" .bww)
        "$1" "$corpora/$tune" "$2/$name.png" >/dev/null
    done
}

render "$after" "$out/after"
[ -n "$before" ] || exit 0
render "$before" "$out/before"
command -v montage >/dev/null || exit 0
echo "$tunes" | while IFS= read -r tune; do
    [ -n "$tune" ] || continue
    name=$(basename "$tune" .bww)
    lastBefore=$(ls "$out/before/$name"-*.png | sort -V | tail -n 1)
    lastAfter=$(ls "$out/after/$name"-*.png | sort -V | tail -n 1)
    montage -tile 4x1 -geometry +8+8 -label "before, page 1" "$out/before/$name-1.png" \
        -label "after, page 1" "$out/after/$name-1.png" -label "before, last page" "$lastBefore" \
        -label "after, last page" "$lastAfter" "$out/$name.png"
    echo "wrote $out/$name.png"
done
