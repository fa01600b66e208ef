#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every example of the reference (docs/reference) as a developer runs it, against the simulator
# on COM1: each VBScript example through the script host of the test's width, with the constants
# (OrvaRfidCodes.vbs) in front of it, and each C++ example, a program of the width's build. Each must exit
# 0 and print exactly what its page shows beneath the VBScript example; a script that stops on
# an error prints no final line. An example that shows a modal dialog (the About box) has it
# closed as its user would, by orva-close-dialog.exe.
#   reference.sh EXAMPLES_DIR CONSTANTS
# EXAMPLES_DIR holds the examples taken from the pages (docs/CMakeLists.txt): NAME.vbs and
# NAME.expected for each page with a VBScript example; CONSTANTS is OrvaRfidCodes.vbs.
# shellcheck source=tests/wine/lib.sh
source "$(dirname "$0")/lib.sh"

examples="$1" constants="$2"
require_win_program orva-close-dialog.exe
require_sim
[[ -f "$constants" ]] || fail "no constants at $constants - build the native tree"
compgen -G "$examples/*.vbs" >/dev/null || fail "no examples in $examples - build the native tree"

marker="example done"
closer_pid=""
# Starts the dialog closer when the example shows a dialog.
start_closer() {  # EXAMPLE
    closer_pid=""
    if grep -q AboutBox "$1"; then
        "$WINE_LOADER" "$WIN_BIN/orva-close-dialog.exe" </dev/null >/dev/null 2>>"$WINE_LOG" &
        closer_pid=$!
    fi
}
stop_closer() {  # WHAT
    if [[ -n "$closer_pid" ]]; then
        local rc=0
        wait "$closer_pid" || rc=$?
        check "$1: its dialog closed" "$rc" 0
    fi
}
# Compares an example's run with the output its page shows.
judge() {  # WHAT OUT EXPECTED
    check "$1: exit code" "$run_rc" 0
    # The printed text as it stands, case included.
    CHECK_IGNORES_CASE="" check "$1: its output" "$(cat "$2")" "$3"
}

vbscript_count=0 cpp_count=0
for example in "$examples"/*.vbs; do
    name=$(basename "$example" .vbs)
    script="$ORVA_WINE_RUN/reference_$name.vbs"
    {
        # What the include line of the reference (ExecuteGlobal of the file's text) runs; wine's
        # VBScript has no ExecuteGlobal.
        sed 's/\r*$/\r/' "$constants"
        sed 's/$/\r/' "$example"
        printf 'WScript.Echo "%s"\r\n' "$marker"
    } >"$script"
    reset_sim
    start_closer "$example"
    out="$ORVA_WINE_RUN/reference_$name.vbs.$ORVA_WIDTH.out"
    run_marked "$out" "$marker" "$WINE_LOADER" "$CSCRIPT" //nologo "$(winpath "$script")" || true
    stop_closer "$name.md VBScript"
    judge "$name.md VBScript" "$out" "$(cat "$examples/$name.expected"; echo "$marker")"
    vbscript_count=$((vbscript_count + 1))

    # The method pages have a C++ example that prints the same.
    [[ "$name" == [A-Z]* ]] || continue
    program="reference_$name.exe"
    if [[ ! -f "$WIN_BIN/$program" ]]; then
        not_ok "$name.md: no C++ example $program in $WIN_BIN"
        continue
    fi
    reset_sim
    start_closer "$example"
    out="$ORVA_WINE_RUN/$program.$ORVA_WIDTH.out"
    run_wine "$out" "$WINE_LOADER" "$WIN_BIN/$program" && run_rc=0 || run_rc=$?
    stop_closer "$name.md C++"
    judge "$name.md C++" "$out" "$(cat "$examples/$name.expected")"
    cpp_count=$((cpp_count + 1))
done
echo "$vbscript_count VBScript and $cpp_count C++ examples run"
finish "reference examples" "reference examples done"
