#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# cmake --install of the build tree into a temporary prefix: every file in its place; the
# public header of orva::Reader free of the Windows shapes; the examples of
# docs/linux-library.md and the sample (samples/linux) built against the installation alone,
# with find_package and with pkg-config; the sample run against the installed simulator, where
# it reads the same page as the installed orva-rfid.
#
#   install_test.sh BUILD_DIR SOURCE_DIR CMAKE CXX_COMPILER VERSION LIBDIR
set -euo pipefail
here=$(dirname "$0")
# shellcheck source=tests/lib/checks.sh
source "$here/../lib/checks.sh"
# shellcheck source=tests/package/reader_checks.sh
source "$here/reader_checks.sh"
build=$1 source=$2 cmake=$3 cxx=$4 version=$5 libdir=$6
work=$(mktemp -d)
sim_pid=
# shellcheck disable=SC2317  # run by the EXIT trap
cleanup() {
    [[ -n $sim_pid ]] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" || {
    cat "$work/install.log"
    fail "cmake --install"
}

for file in bin/orva-rfid bin/orva-rfid-sim \
    share/man/man1/orva-rfid.1.gz share/man/man1/orva-rfid-sim.1.gz \
    share/bash-completion/completions/orva-rfid share/bash-completion/completions/orva-rfid-sim \
    share/doc/orva-rfid/README.md share/doc/orva-rfid/README.Debian \
    share/doc/orva-rfid/copyright share/doc/orva-rfid/changelog.gz \
    share/doc/orva-rfid/docs/performance.md share/doc/orva-rfid/docs/design-time.png \
    share/doc/liborva-rfid-dev/copyright share/doc/liborva-rfid-dev/changelog.gz \
    share/doc/liborva-rfid-dev/linux-library.md \
    share/doc/liborva-rfid-dev/examples/linux/CMakeLists.txt \
    include/orva-rfid/reader/reader.h "$libdir/liborva-rfid.a" \
    "$libdir/cmake/OrvaRfid/OrvaRfidConfig.cmake" "$libdir/pkgconfig/orva-rfid.pc"; do
    [[ -f $prefix/$file ]] || fail "not installed: $file"
done
# The installed package refers to nothing in the source or build tree.
if grep -rlE "$source|$build" "$prefix/$libdir/cmake" "$prefix/$libdir/pkgconfig"; then
    fail "the package config points into the tree"
fi
got=$("$prefix/bin/orva-rfid" --version)
[[ $got == "orva-rfid $version" ]] || fail "orva-rfid --version: '$got'"
# The changelog's entry is this version's.
check "the changelog's version" "$(zcat "$prefix/share/doc/orva-rfid/changelog.gz" | head -n 1)" \
    "orva-rfid ($version) unstable; urgency=medium"

# pkg-config, on the installation alone: the flags name the prefix, and the archive holds the
# Reader and the control below it.
export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig PKG_CONFIG_LIBDIR=$prefix/$libdir/pkgconfig
read -ra pc_flags <<<"$(pkg-config --cflags --libs orva-rfid)"
check "pkg-config's flags" "${pc_flags[*]}" \
    "-I$prefix/include/orva-rfid -L$prefix/$libdir -lorva-rfid"
check "pkg-config's version" "$(pkg-config --modversion orva-rfid)" "$version"

check_public_headers "$prefix/include/orva-rfid" "$cxx" "$work"
check_doc_examples "$source/docs/linux-library.md" "$cxx" "$work" "$cmake" "$prefix" "${pc_flags[@]}"

# The sample: configured with the installed prefix only, so that it can see nothing else.
"$cmake" -S "$source/samples/linux" -B "$work/sample" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Release >"$work/sample.log" 2>&1 || {
    cat "$work/sample.log"
    fail "configuring the sample"
}
"$cmake" --build "$work/sample" >>"$work/sample.log" 2>&1 || {
    cat "$work/sample.log"
    fail "building the sample"
}
sample=$work/sample/orva-rfid-read-page
# Its headers come from the installation alone, not from the source or build tree.
flags=$work/sample/CMakeFiles/orva-rfid-read-page.dir/flags.make
grep -q -- "$prefix/include/orva-rfid" "$flags" || fail "the sample has not the installed headers"
grep -qE -- "$source|$build" "$flags" && fail "the sample compiles with the tree's headers"
# The same sample with pkg-config's flags.
"$cxx" -std=c++17 -Wall -Wextra -Werror "$source/samples/linux/read_page.cpp" "${pc_flags[@]}" \
    -o "$work/read-page-pc" || fail "building the sample with pkg-config"

start_installed_simulator "$prefix/bin/orva-rfid-sim" "$work/rfid" "$work/sim.log"

expected=$("$prefix/bin/orva-rfid" -p "$work/rfid" read 5)
[[ $expected =~ ^[0-9A-F]{16}$ ]] || fail "orva-rfid read 5: '$expected'"
for program in "$sample" "$work/read-page-pc"; do
    check "$(basename "$program") reads page 5" "$("$program" "$work/rfid" 5)" "page 5: $expected"
    # The sample's failure: the control's message and code, and the system's reason.
    status=0
    got=$("$program" "$work/no-such-reader" 5 2>&1) || status=$?
    check "$(basename "$program") without a reader: exit status" "$status" 10
    check "$(basename "$program") without a reader" "$got" \
        "page 5: Port not opened (10): $work/no-such-reader: No such file or directory"
done
finish install "install done"
