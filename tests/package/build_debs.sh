#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
#
# The Debian packages that the package tests examine (deb_test.sh, lintian_test.sh,
# apt_test.sh): built by CPack from the build tree into OUT_DIR, which starts empty.
#
#   build_debs.sh BUILD_DIR CPACK OUT_DIR
set -euo pipefail
# shellcheck source=tests/lib/checks.sh
source "$(dirname "$0")/../lib/checks.sh"
build=$1 cpack=$2 out=$3
command -v dpkg-shlibdeps >/dev/null || skip "dpkg-shlibdeps is missing (package dpkg-dev)"
rm -rf "$out"
mkdir -p "$out"
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || {
    cat "$out/cpack.log"
    fail "cpack"
}
ls -l "$out"/*.deb
echo "debs done"
