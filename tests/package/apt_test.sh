#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
#
# Both Debian packages installed for real with apt, as root on this machine: the example of
# liborva-rfid-dev built with find_package(OrvaRfid) and with pkg-config alone, the public
# header and the examples of linux-library.md checked, the example run against the installed
# orva-rfid-sim; then both purged, and nothing of theirs left. Skipped when not root, and
# when either package is installed already (that installation is not this test's to remove).
#
#   apt_test.sh DEB_DIR VERSION CMAKE CXX_COMPILER
set -euo pipefail
here=$(dirname "$0")
# shellcheck source=tests/lib/checks.sh
source "$here/../lib/checks.sh"
# shellcheck source=tests/package/reader_checks.sh
source "$here/reader_checks.sh"
debs=$1 version=$2 cmake=$3 cxx=$4
[[ $(id -u) -eq 0 ]] || skip "installs packages: needs root"
command -v apt-get >/dev/null || skip "apt-get is missing"
packages=(orva-rfid liborva-rfid-dev)
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
for package in "${packages[@]}"; do
    installed "$package" && skip "$package is installed already"
done
arch=$(dpkg --print-architecture)

work=$(mktemp -d)
# apt reads the files as its own user.
chmod 755 "$work"
sim_pid=
apt_options=(-y -q -o DPkg::Lock::Timeout=300)
export DEBIAN_FRONTEND=noninteractive
# shellcheck disable=SC2317  # run by the EXIT trap
cleanup() {
    [[ -n $sim_pid ]] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
    # A test that stops half-way leaves no package behind.
    for package in "${packages[@]}"; do
        if installed "$package"; then apt-get purge "${apt_options[@]}" "$package" >/dev/null 2>&1; fi
    done
    rm -rf "$work"
}
trap cleanup EXIT

for package in "${packages[@]}"; do
    cp "$debs/${package}_${version}_$arch.deb" "$work/" || fail "no ${package}_${version}_$arch.deb"
done
# Recommends (bash-completion) may need the network; the test installs only what it has.
apt-get install "${apt_options[@]}" --no-install-recommends \
    "$work/orva-rfid_${version}_$arch.deb" "$work/liborva-rfid-dev_${version}_$arch.deb" \
    >"$work/install.log" 2>&1 || {
    cat "$work/install.log"
    fail "apt-get install"
}
for package in "${packages[@]}"; do
    if installed "$package"; then ok "$package installed"; else not_ok "$package is not installed"; fi
done
# What each package put on the machine, for the check after the purge.
dpkg -L "${packages[@]}" | sort -u >"$work/listed"
files=() dirs=()
while IFS= read -r path; do
    if [[ -d $path && ! -L $path ]]; then
        dirs+=("$path")
    else
        files+=("$path")
    fi
done <"$work/listed"
echo "installed: ${#files[@]} files in ${#dirs[@]} folders"

# The example as a user builds it: with CMake and nothing but the installed package config.
example_dir=/usr/share/doc/liborva-rfid-dev/examples/linux
if ! { "$cmake" -S "$example_dir" -B "$work/cmake" -DCMAKE_CXX_COMPILER="$cxx" &&
    "$cmake" --build "$work/cmake"; } >"$work/cmake.log" 2>&1; then
    cat "$work/cmake.log"
    fail "building $example_dir with find_package(OrvaRfid)"
fi
# And with pkg-config's flags alone.
read -ra pc_flags <<<"$(pkg-config --cflags --libs orva-rfid)"
"$cxx" -std=c++17 -Wall -Wextra -Werror "$example_dir/read_page.cpp" "${pc_flags[@]}" \
    -o "$work/read-page-pc" || fail "building $example_dir/read_page.cpp with pkg-config"
check_public_headers /usr/include/orva-rfid "$cxx" "$work"
check_doc_examples /usr/share/doc/liborva-rfid-dev/linux-library.md "$cxx" "$work" "$cmake" "" \
    "${pc_flags[@]}"

start_installed_simulator /usr/bin/orva-rfid-sim "$work/rfid" "$work/sim.log"
expected=$(/usr/bin/orva-rfid -p "$work/rfid" read 5)
[[ $expected =~ ^[0-9A-F]{16}$ ]] || fail "orva-rfid read 5: '$expected'"
for program in "$work/cmake/orva-rfid-read-page" "$work/read-page-pc"; do
    check "$(basename "$program") reads page 5" "$("$program" "$work/rfid" 5)" "page 5: $expected"
done
kill "$sim_pid"
wait "$sim_pid" 2>/dev/null || true
sim_pid=

apt-get purge "${apt_options[@]}" "${packages[@]}" >"$work/purge.log" 2>&1 || {
    cat "$work/purge.log"
    fail "apt-get purge"
}
for package in "${packages[@]}"; do
    dpkg-query -W "$package" >/dev/null 2>&1 && not_ok "dpkg still knows $package"
done
left=()
for path in "${files[@]}"; do
    [[ -e $path || -L $path ]] && left+=("$path")
done
# Folders of their own (with the project's name in them) are gone too; /usr/bin stays.
for path in "${dirs[@]}"; do
    [[ $path == *orva* && -d $path ]] && left+=("$path/")
done
check "what the packages leave after apt purge" "${left[*]}" ""
finish apt "apt done"
