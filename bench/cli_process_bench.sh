#!/usr/bin/env bash
# Whole-process time of `riradevir-cli --virtual dump` (connect with the clock test, read every
# register of the virtual board, print them) against `riradevir-cli --version` (the start-up
# floor), taking turns so that a drift of the machine's speed touches both alike.
# Usage: bench/cli_process_bench.sh [PROGRAM [RUNS]]   (default build/release/cli/riradevir-cli, 21)
set -euo pipefail
program=$(realpath "${1:-build/release/cli/riradevir-cli}")
runs=${2:-21}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"  # the program writes Events.log where it runs

# Wall time of one run in microseconds.
run_us() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

# min, median and max of the numbers on standard input, in milliseconds.
summary() {
  sort -n | awk '{ v[NR] = $1 } END {
    printf "min %.1f ms, median %.1f ms, max %.1f ms\n", v[1] / 1000, v[int((NR + 1) / 2)] / 1000, v[NR] / 1000 }'
}

"$program" --virtual dump >/dev/null  # warm-up
dump=() version=()
for ((i = 0; i < runs; i++)); do
  dump+=("$(run_us "$program" --virtual dump)")
  version+=("$(run_us "$program" --version)")
done
echo "riradevir-cli --virtual dump: $(printf '%s\n' "${dump[@]}" | summary)"
echo "riradevir-cli --version:      $(printf '%s\n' "${version[@]}" | summary)"
