#!/usr/bin/env bash
# cmake --install of the build tree into a temporary prefix: every file in its place, and the
# find_package sample (samples/linux) built against the installed control alone and run against
# the installed simulator, where it reads the same page as the installed orva-rfid.
#
#   install_test.sh BUILD_DIR SOURCE_DIR CMAKE CXX_COMPILER VERSION
set -euo pipefail
# shellcheck source=tests/lib/checks.sh
source "$(dirname "$0")/../lib/checks.sh"
build=$1 source=$2 cmake=$3 cxx=$4 version=$5
work=$(mktemp -d)
sim_pid=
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
    share/doc/orva-rfid/docs/performance.md share/doc/orva-rfid/docs/design-time.png \
    share/doc/orva-rfid/examples/linux/CMakeLists.txt \
    include/orva-rfid/control/ORVA_RFIDCtrl.h include/orva-rfid/serial/comm_linux.h \
    include/orva-rfid/framework/linux/framework.h include/orva-rfid/framework/common/host_string.h; do
    [[ -f $prefix/$file ]] || fail "not installed: $file"
done
config=$(find "$prefix" -name OrvaRfidConfig.cmake)
[[ -n $config ]] || fail "no OrvaRfidConfig.cmake"
ls "$prefix"/lib*/liborva_control.a "$prefix"/lib*/liborva_framework.a >/dev/null ||
    fail "no static libraries"
# The installed package refers to nothing in the source or build tree.
if grep -rlE "$source|$build" "$(dirname "$config")"; then
    fail "the package config points into the tree"
fi
got=$("$prefix/bin/orva-rfid" --version)
[[ $got == "orva-rfid $version" ]] || fail "orva-rfid --version: '$got'"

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

"$prefix/bin/orva-rfid-sim" --link "$work/rfid" </dev/null >"$work/sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 50); do
    [[ -e $work/rfid ]] && break
    sleep 0.1
done
[[ -e $work/rfid ]] || fail "the installed simulator did not start: $(cat "$work/sim.log")"

expected=$("$prefix/bin/orva-rfid" -p "$work/rfid" read 5)
[[ $expected =~ ^[0-9A-F]{16}$ ]] || fail "orva-rfid read 5: '$expected'"
got=$("$sample" "$work/rfid" 5)
[[ $got == "page 5: $expected" ]] || fail "sample: '$got', not 'page 5: $expected'"
# The sample's failure: the control's message and code, and the system's reason.
status=0
got=$("$sample" "$work/no-such-reader" 5 2>&1) || status=$?
[[ $status -eq 10 ]] || fail "sample without a reader: exit $status"
[[ $got == "page 5: Port not opened (10): $work/no-such-reader: No such file or directory" ]] ||
    fail "sample without a reader: '$got'"
echo "install done"
