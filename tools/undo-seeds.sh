#!/usr/bin/env bash
# Runs the random undo test at the seeds given: every corpus shard, and the
# fixtures with the band score, side by side, each run with the same seed
# and step count. Prints, per seed, the tune runs and every tune that
# failed with its shard (or "fixtures"), seed and message, then the totals;
# exits 1 when a tune failed.
#
#   tools/undo-seeds.sh [-j JOBS] [-f FIXTURE_STEPS] [-b BUILD] STEPS SEED...
#
# JOBS: test programs at once (default 3). FIXTURE_STEPS: the steps of a
# fixture or the band score's run (default STEPS). BUILD: the build folder
# holding src/vantra_app_ui_tests (default build/ of this checkout).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs=3
fixture_steps=""
build="$root/build"
usage() { echo "usage: $0 [-j JOBS] [-f FIXTURE_STEPS] [-b BUILD] STEPS SEED..." >&2; exit 2; }
while getopts "j:f:b:h" opt; do
  case "$opt" in
    j) jobs="$OPTARG" ;;
    f) fixture_steps="$OPTARG" ;;
    b) build="$OPTARG" ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 2 ] || usage
steps="$1"; shift
fixture_steps="${fixture_steps:-$steps}"
for n in "$jobs" "$steps" "$fixture_steps" "$@"; do
  [[ "$n" =~ ^[1-9][0-9]*$ ]] || { echo "$0: not a positive number: $n" >&2; exit 2; }
done
program="$build/src/vantra_app_ui_tests"
[ -x "$program" ] || { echo "$0: no test program at $program (build the target vantra_app_ui_tests)" >&2; exit 2; }

out="$(mktemp -d "${TMPDIR:-/tmp}/undo-seeds.XXXXXX")"
trap 'rm -rf "$out"' EXIT

# One line a run: seed, steps, name for the report file, gtest filter.
shards=$("$program" --gtest_list_tests --gtest_filter='Shards/UndoFidelityOfCorpus.*' |
         awk '/^ /{ sub(/.*\//, "", $1); print $1 }')
runs="$out/runs"
: >"$runs"
for seed in "$@"; do
  for shard in $shards; do
    echo "$seed $steps shard$shard Shards/UndoFidelityOfCorpus.EveryKindOfEditUndoesToTheSameBytes/$shard" >>"$runs"
  done
  echo "$seed $fixture_steps fixtures UndoFidelityTest.EveryKindOfEditOfFixturesAndABandScoreUndoesToTheSameBytes" >>"$runs"
done

export program out
# shellcheck disable=SC2016
xargs -P "$jobs" -L 1 sh -c '
  QT_QPA_PLATFORM=offscreen VANTRA_UNDO_SEED="$0" VANTRA_UNDO_STEPS="$1" \
    "$program" --gtest_filter="$3" --gtest_output="xml:$out/$0-$2.xml" >"$out/$0-$2.log" 2>&1 || true
  [ -s "$out/$0-$2.xml" ] || echo "no report" >"$out/$0-$2.missing"
' <"$runs"

python3 - "$out" "$@" <<'EOF'
import glob, os, re, sys
import xml.etree.ElementTree as ET

out, seeds = sys.argv[1], sys.argv[2:]
total_runs = total_failures = 0
broken = False
for seed in seeds:
    runs = 0
    failures = []
    for report in sorted(glob.glob(os.path.join(out, f"{seed}-*.xml"))):
        run = os.path.basename(report)[len(seed) + 1:-len(".xml")]
        for case in ET.parse(report).getroot().iter("testcase"):
            # Newer test reports give the figure as a property, older ones
            # as an attribute of the test case.
            counted = [p.get("value") for p in case.iter("property") if p.get("name") == "tune_runs"]
            runs += int((counted or [case.get("tune_runs") or 0])[0])
            for failure in case.iter("failure"):
                text = failure.get("message") or failure.text or ""
                # The test names each failed tune on a line of its own.
                named = [line.strip() for line in text.splitlines() if re.match(r"^\s+\S.*, seed \d+", line)]
                failures += [f"{run}: {line}" for line in named] or [f"{run}: {text.strip()}"]
    for missing in sorted(glob.glob(os.path.join(out, f"{seed}-*.missing"))):
        name = os.path.basename(missing)[len(seed) + 1:-len(".missing")]
        log = open(os.path.join(out, f"{seed}-{name}.log"), errors="replace").read().strip().splitlines()
        failures.append(f"{name}: the test program left no report ({log[-1] if log else 'no output'})")
        broken = True
    print(f"seed {seed}: {runs} tune runs, {len(failures)} failed")
    for failure in failures:
        print(f"  {failure}")
    total_runs += runs
    total_failures += len(failures)
print(f"all {len(seeds)} seeds: {total_runs} tune runs, {total_failures} failed")
sys.exit(1 if total_failures or broken else 0)
EOF
