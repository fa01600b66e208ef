#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The mingw-w64 build lines of the C++ sample's opening comment, run as they stand in the
# sample's folder as the installer lays it out (the sample and orva_rfid_codes.h beside it):
# each line of both widths builds a program of its width.
#   cpp_build_lines.sh SAMPLE.cpp CONSTANTS.h WORK_DIR
set -uo pipefail
# shellcheck source=tests/lib/checks.sh
source "$(dirname "$0")/../lib/checks.sh"
sample=$1 constants=$2 work=$3

# compiler | the file format of its programs, as objdump names it
widths=$'x86_64-w64-mingw32-g++|pei-x86-64\ni686-w64-mingw32-g++|pei-i386'
while IFS='|' read -r compiler format; do
    type -P "$compiler" >/dev/null || skip "no $compiler (install-deps.sh installs mingw-w64)"
    line=$(sed -n "s|^//     \\($compiler .*\\)\$|\\1|p" "$sample")
    [[ -n "$line" ]] || { not_ok "the sample's comment has no build line for $compiler"; continue; }
    rm -rf "$work" && mkdir -p "$work" && cp "$sample" "$constants" "$work/"
    read -ra command <<<"$line"
    echo "in $work: ${command[*]}"
    (cd "$work" && "${command[@]}") || { not_ok "the build line for $compiler failed"; continue; }
    # Without -o the program is a.exe, as the comment says.
    objdump=${compiler%-g++}-objdump
    check "$compiler builds a program of its width" \
        "$("$objdump" -f "$work/a.exe" 2>/dev/null | sed -n 's/.*file format \(.*\)$/\1/p')" "$format"
done <<<"$widths"
finish "cpp build lines" "cpp build lines done"
