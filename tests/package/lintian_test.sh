#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
#
# lintian, Debian's own check of a package, on both packages as build_debs.sh made them: every
# tag is printed (pedantic and informational ones too), and the test fails on any error or
# warning.
#
#   lintian_test.sh DEB_DIR VERSION
set -euo pipefail
# shellcheck source=tests/lib/checks.sh
source "$(dirname "$0")/../lib/checks.sh"
debs=$1 version=$2
command -v lintian >/dev/null || skip "lintian is missing (package lintian)"
arch=$(dpkg --print-architecture)
packages=("$debs/orva-rfid_${version}_$arch.deb" "$debs/liborva-rfid-dev_${version}_$arch.deb")
for deb in "${packages[@]}"; do
    [[ -f $deb ]] || fail "no $(basename "$deb"): $(ls "$debs")"
done
status=0
report=$(lintian --display-info --pedantic --display-experimental "${packages[@]}" 2>&1) || status=$?
echo "$report"
findings=$(grep -E '^[EW]: ' <<<"$report" || true)
# lintian fails also when it cannot check a package; then it reports no tag for it.
[[ $status -eq 0 || -n $findings ]] || fail "lintian did not run (exit $status)"
check "lintian's errors and warnings" "$findings" ""
finish lintian "lintian done"
