#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds every preset and runs every test: the native suite, the same suite
# under AddressSanitizer + UndefinedBehaviorSanitizer, the Windows control end
# to end under wine, and the fuzz targets over their seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs=$(nproc)

cmake --preset native >/dev/null
cmake --build --preset native -j"$jobs"
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$jobs"
# The 64-bit control first: the 32-bit build's installer carries it beside the 32-bit one.
cmake --preset windows64 >/dev/null
cmake --build --preset windows64 -j"$jobs"
cmake --preset windows >/dev/null
cmake --build --preset windows -j"$jobs"
# Without the installer its wine tests would report skipped, not failed.
compgen -G 'build/windows/ORVA_RFID-setup-*.exe' >/dev/null ||
  { echo "test.sh: the windows build made no installer (cmake --preset windows says why)" >&2; exit 1; }
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$jobs"

# The wine tests need the Windows build; they run from the native tree.
ctest --preset native -j"$jobs" --timeout 300
ctest --preset asan -j"$jobs" --timeout 300 -LE wine
ctest --preset fuzz -j"$jobs" --timeout 300
