#!/usr/bin/env bash
# The Debian package: built by CPack from the build tree, its control fields (Depends computed
# by dpkg-shlibdeps), its files, and the programs and manual pages unpacked with dpkg-deb -x
# into a temporary root and run from there.
#
#   deb_test.sh BUILD_DIR CPACK VERSION
set -euo pipefail
# shellcheck source=tests/lib/checks.sh
source "$(dirname "$0")/../lib/checks.sh"
build=$1 cpack=$2 version=$3
for program in dpkg-deb dpkg-shlibdeps man; do
    command -v "$program" >/dev/null || skip "$program is missing (packages dpkg-dev, man-db)"
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log"
    fail "cpack"
}
deb=$work/out/orva-rfid_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || fail "no $(basename "$deb"): $(ls "$work/out")"

info=$(dpkg-deb -I "$deb")
echo "$info"
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == orva-rfid ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version: $(field Version)"
[[ -n $(field Maintainer) ]] || fail "no Maintainer"
[[ $(field Description) == *"RFID transponder tags"* ]] || fail "Description: $(field Description)"
# Computed, not listed by hand: the C and C++ runtime libraries with the versions the programs
# need.
depends=$(field Depends)
[[ $depends =~ libc6\ \(\>=\ [0-9.]+\) ]] || fail "Depends has no versioned libc6: $depends"
[[ $depends =~ libstdc\+\+6\ \(\>=\ [0-9.]+\) ]] || fail "Depends has no versioned libstdc++6: $depends"

# Everything below /usr, the documentation under the package's name.
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
outside=$(grep -vE '^\./(usr(/.*)?)?$' <<<"$contents" || true)
[[ -z $outside ]] || fail "files outside /usr: $outside"
for file in ./usr/bin/orva-rfid ./usr/bin/orva-rfid-sim \
    ./usr/share/man/man1/orva-rfid.1.gz ./usr/share/man/man1/orva-rfid-sim.1.gz \
    ./usr/share/bash-completion/completions/orva-rfid ./usr/share/doc/orva-rfid/README.Debian \
    ./usr/include/orva-rfid/control/ORVA_RFIDCtrl.h; do
    grep -qxF "$file" <<<"$contents" || fail "not in the package: $file"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
grep -q dialout "$root/usr/share/doc/orva-rfid/README.Debian" || fail "README.Debian says nothing of dialout"
got=$("$root/usr/bin/orva-rfid" --sim version)
nl=$'\n'
[[ $got =~ ^manufacturer:\ .*${nl}product:\ .*${nl}version:\ .*${nl}serial:\ .*$ ]] ||
    fail "orva-rfid --sim version: '$got'"
got=$("$root/usr/bin/orva-rfid" --version)
[[ $got == "orva-rfid $version" ]] || fail "orva-rfid --version: '$got'"

# The pages format without a warning and hold their sections.
for page in orva-rfid orva-rfid-sim; do
    text=$(MANWIDTH=100 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>"$work/man.err")
    [[ ! -s $work/man.err ]] || fail "man -l $page: $(cat "$work/man.err")"
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" EXAMPLES FILES "SEE ALSO"; do
        grep -qx "$section" <<<"$text" || fail "$page(1) has no $section"
    done
done
echo "deb done"
