#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The main job: a guided tour of the control against the built-in simulated
# reader (or a real reader: pass --port N or a device path).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset native >/dev/null
cmake --build --preset native -j"$(nproc)" >/dev/null
exec build/native/bin/orva-rfid "$@" demo
