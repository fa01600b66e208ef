#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for a short while.
#   run.sh SOURCE_DIR BUILD_DIR [SECONDS]
set -euo pipefail
src=$1
out=$2
seconds=${3:-20}
cxx=$(command -v clang++ || command -v clang++-14)
mkdir -p "$out"
logic=("$src"/control/*.cpp "$src"/serial/serial_port.cpp "$src"/tests/support/comm_fake.cpp
       "$src"/serial/comm_posix.cpp "$src"/protocol/*.cpp "$src"/framework/posix/bstr.cpp)
includes=(-I"$src")
for target in read_line_fuzz reply_fuzz; do
  "$cxx" -std=c++17 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    "${includes[@]}" "$src/tests/fuzz/$target.cpp" "${logic[@]}" -o "$out/$target"
  mkdir -p "$out/$target.corpus"
  "$out/$target" -max_total_time="$seconds" -print_final_stats=0 "$out/$target.corpus" \
    > "$out/$target.log" 2>&1 || { tail -40 "$out/$target.log"; exit 1; }
  echo "$target: $(grep -E '^#[0-9]+.*DONE' "$out/$target.log" | tail -1)"
done
