#!/usr/bin/env bash
# Runs a command as on a machine whose locale writes numbers with a decimal
# comma (German, French, Dutch...). Exits 77, which the test runner counts
# as a skipped test, when no such locale is installed
# (tools/install-deps.sh generates de_DE.UTF-8).
#
#   tools/tests/with-comma-locale.sh COMMAND [ARGUMENT...]
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 COMMAND [ARGUMENT...]" >&2; exit 2; }
chosen=""
while read -r name; do
  case "$name" in
    de_DE.*[uU][tT][fF]*8 | fr_FR.*[uU][tT][fF]*8 | nl_NL.*[uU][tT][fF]*8) ;;
    *) continue ;;
  esac
  if [ "$(LC_ALL="$name" locale decimal_point 2>/dev/null)" = "," ]; then
    chosen="$name"
    break
  fi
done < <(locale -a 2>/dev/null)
if [ -z "$chosen" ]; then
  echo "no UTF-8 locale with a decimal comma is installed (de_DE.UTF-8, fr_FR.UTF-8 or nl_NL.UTF-8)"
  exit 77
fi
echo "running under $chosen"
export LC_ALL="$chosen" LANG="$chosen"
unset LC_NUMERIC
exec "$@"
