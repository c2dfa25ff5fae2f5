#!/usr/bin/env bash
# Runs one libFuzzer target for FUZZ_SECONDS seconds (5 unless set), starting from its
# checked-in corpus. The inputs it finds go to WORK/corpus, a crash or a hang to
# WORK/artifacts/; either fails the run.
#
#   run_fuzzer.sh FUZZER SEEDS WORK
set -euo pipefail
fuzzer=${1:?usage: run_fuzzer.sh FUZZER SEEDS WORK}
seeds=${2:?usage: run_fuzzer.sh FUZZER SEEDS WORK}
work=${3:?usage: run_fuzzer.sh FUZZER SEEDS WORK}
mkdir -p "$work/corpus" "$work/artifacts"
exec "$fuzzer" -max_total_time="${FUZZ_SECONDS:-5}" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" "$seeds"
