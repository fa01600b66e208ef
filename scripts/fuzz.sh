#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fuzzes line reading and reply judging for a while: builds the fuzz preset
# and runs both libFuzzer targets at once, each for SECONDS with a random
# seed, on its working corpus build/fuzz/work/<target>/corpus. That corpus
# starts as the committed seeds (tests/fuzz/corpus/<target>) and keeps what
# earlier runs added; delete build/fuzz/work to start afresh. Prints per
# target the seed, the executions, the coverage and whether anything was
# found, and exits non-zero on a finding, whose input stays in
# build/fuzz/work/<target>/artifacts (rerun it: build/fuzz/bin/<target>_fuzz FILE).
#   scripts/fuzz.sh SECONDS
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -ne 1 ] || ! [[ $1 =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 SECONDS" >&2
  exit 2
fi
seconds=$1
targets=(read_line reply)
work=build/fuzz/work

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)" >/dev/null

pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true' INT TERM
for t in "${targets[@]}"; do
  dir=$work/$t
  mkdir -p "$dir/corpus" "$dir/artifacts"
  cp tests/fuzz/corpus/"$t"/* "$dir/corpus/"
  build/fuzz/bin/"$t"_fuzz -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$dir/artifacts/" "$dir/corpus" >"$dir/log" 2>&1 &
  pids+=($!)
done

# The figure after NAME: on the last status line of a log ("cov: 616"), or ?.
field() {
  local value
  value=$(grep -E '^#[0-9]+' "$1" | tail -1 | grep -oE "$2: [^ ]+" | cut -d' ' -f2 || true)
  echo "${value:-?}"
}

found=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  dir=$work/$t
  log=$dir/log
  status=0
  wait "${pids[$i]}" || status=$?
  seed=$(grep -oE 'Seed: [0-9]+' "$log" | head -1 | cut -d' ' -f2)
  execs=$(grep -oE 'stat::number_of_executed_units: [0-9]+' "$log" | cut -d' ' -f2)
  files=$(find "$dir/corpus" -type f | wc -l)
  echo "$t: seed ${seed:-?}, ${execs:-?} executions, cov: $(field "$log" cov) ft: $(field "$log" ft)," \
    "corpus: $(field "$log" corp) in memory, $files files in $dir/corpus"
  if [ "$status" -eq 0 ]; then
    echo "$t: nothing found"
  else
    found=1
    echo "$t: FOUND (exit $status); log $log"
    grep -E 'Test unit written to|^SUMMARY:|^==[0-9]+==ERROR' "$log" || tail -40 "$log"
  fi
done
exit "$found"
