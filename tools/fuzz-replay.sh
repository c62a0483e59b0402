#!/usr/bin/env bash
# Replays one fuzz target (built with the replay driver) over the seeds that
# `make fuzz` gives it: its kept findings, the fixtures and, when present,
# the shared corpora. Fails when the target crashes or traps on any of them.
set -euo pipefail
replay="$1"; name="$2"
seeds="$(mktemp -d)"
trap 'rm -rf "$seeds"' EXIT
bash "$(dirname "$0")/fuzz-seeds.sh" "$name" "$seeds"
"$replay" "$seeds"
