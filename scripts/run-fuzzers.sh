#!/usr/bin/env bash
# Runs every fuzz target of the sanitizer tree for SECONDS each, on its seed
# corpus (tests/fuzz/corpus/<name>, never written to) plus a working corpus in
# the build tree that keeps what earlier runs found. Prints one line per target
# with its executions and findings; fails when any target found something
# (the input that did it is saved as <build>/fuzz-findings/<name>-crash-…).
#   scripts/run-fuzzers.sh BUILD_DIR SECONDS
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:?build dir}
seconds=${2:?seconds per target}
seeds=tests/fuzz/corpus
found=0 total=0
mkdir -p "$build/fuzz-findings"
for bin in "$build"/tests/fuzz/*_fuzz; do
  name=$(basename "$bin" _fuzz)
  work="$build/fuzz-corpus/$name"
  mkdir -p "$work"
  args=(-max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048
        -artifact_prefix="$build/fuzz-findings/$name-")
  [[ -f tests/fuzz/$name.dict ]] && args+=(-dict="tests/fuzz/$name.dict")
  log="$build/fuzz-findings/$name.log"
  "$bin" "${args[@]}" "$work" "$seeds/$name" >"$log" 2>&1
  rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  total=$((total + ${runs:-0}))
  if ((rc != 0)); then
    found=$((found + 1))
    printf '%-16s %12s executions  FOUND a fault (see %s)\n' "$name" "${runs:-?}" "$log"
    grep -m3 -E 'ERROR|SUMMARY|runtime error' "$log" | sed 's/^/    /'
  else
    printf '%-16s %12s executions  nothing found\n' "$name" "${runs:-0}"
  fi
done
printf '%-16s %12s executions in %s s per target\n' "all" "$total" "$seconds"
exit $((found > 0))
