#!/usr/bin/env bash
# Runs a QTest program with all of its test functions but the ones named.
#
#   qtest_except.sh PROGRAM FUNCTION...
set -euo pipefail
program=${1:?usage: qtest_except.sh PROGRAM FUNCTION...}
shift
mapfile -t functions < <("$program" -functions | sed 's/()$//' | grep -vxF -f <(printf '%s\n' "$@"))
[ "${#functions[@]}" -gt 0 ] || { echo "qtest_except.sh: $program lists no test function" >&2; exit 1; }
exec "$program" "${functions[@]}"
