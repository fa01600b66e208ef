# shellcheck shell=bash
# SPDX-License-Identifier: MIT
#
# Checks of an installed orva::Reader, shared by install_test.sh (cmake --install into a
# prefix) and apt_test.sh (the Debian packages installed): the public headers hold nothing
# Windows-shaped and nothing outside namespace orva, and every example of
# docs/linux-library.md builds against the installation. Sourced after tests/lib/checks.sh.

# The headers below INCLUDE_ROOT (.../include/orva-rfid): each one includes only standard
# headers, defines no macro and declares everything inside namespace orva; a program that
# includes them all compiles with -Werror while declaring the Windows shapes' names itself.
check_public_headers() {  # INCLUDE_ROOT CXX WORK
    local root=$1 cxx=$2 work=$3 header text
    local headers=()
    while IFS= read -r -d '' header; do headers+=("${header#"$root"/}"); done \
        < <(find "$root" -name '*.h' -print0 | sort -z)
    check "the public headers" "${headers[*]}" "reader/reader.h"
    for header in "${headers[@]}"; do
        # The header without its comments and blank lines.
        text=$(sed -e 's|//.*$||' -e 's|[[:space:]]*$||' -e '/^$/d' "$root/$header")
        check "$header includes only standard headers" \
            "$(grep -E '^#' <<<"$text" | grep -vE '^#(pragma once|include <[a-z_]+>)$' || true)" ""
        check "$header opens with namespace orva" \
            "$(grep -vE '^#' <<<"$text" | head -n 1)" "namespace orva {"
        check "$header ends with namespace orva" "$(tail -n 1 <<<"$text")" "}"
        check "$header closes no namespace before its end" \
            "$(grep -cxF '}' <<<"$text")" "1"
    done

    # No macro beyond those of the standard headers that it includes.
    {
        grep -hE '^#include <' "${headers[@]/#/$root/}" | sort -u
    } >"$work/standard_only.cpp"
    printf '#include "%s"\n' "${headers[@]}" >"$work/public_only.cpp"
    check "the public headers define no macro" \
        "$(diff <("$cxx" -std=c++17 -dM -E "$work/standard_only.cpp" | sort) \
            <("$cxx" -std=c++17 -dM -E -I"$root" "$work/public_only.cpp" | sort) || true)" ""

    # The names of the Windows shapes are free: a typedef, macro or function of that name in
    # scope would make these declarations fail.
    {
        cat "$work/public_only.cpp"
        cat <<'PROGRAM'
int BOOL, TRUE, FALSE, HANDLE, INVALID_HANDLE_VALUE, BSTR, OLECHAR;
int SysAllocString, SysAllocStringLen, SysFreeString, SetSysString;
struct COleControl {};
struct CORVA_RFIDCtrl {};
int main() {
    orva::Reader reader("/dev/null");
    return reader.Device().empty() ? BOOL + HANDLE + BSTR : 0;
}
PROGRAM
    } >"$work/no_windows_shapes.cpp"
    if "$cxx" -std=c++17 -Wall -Wextra -Werror -pedantic -I"$root" -c "$work/no_windows_shapes.cpp" \
        -o "$work/no_windows_shapes.o" 2>"$work/no_windows_shapes.log"; then
        ok "a program of only the public headers declares BOOL, HANDLE and BSTR itself"
    else
        not_ok "a program of only the public headers: $(cat "$work/no_windows_shapes.log")"
    fi
}

# Every example of the page DOC: each cpp block builds with -Werror with FLAGS (the include
# and library flags of the installation), the cmake block as the CMakeLists.txt of the first
# cpp block (my_program.cpp) with CMake's own flags, and each sh block runs in a folder that
# holds my_program.cpp.
check_doc_examples() {  # DOC CXX WORK CMAKE CMAKE_PREFIX FLAGS...
    local doc=$1 cxx=$2 work=$3 cmake=$4 prefix=$5
    shift 5
    local dir=$work/doc-examples
    mkdir -p "$dir"
    awk -v dir="$dir" '
        /^```[a-z]+$/ { lang = substr($0, 4); n[lang]++; file = dir "/" lang n[lang]; next }
        /^```$/ { file = ""; next }
        file != "" { print > file }
    ' "$doc"
    local examples=("$dir"/cpp*)
    [[ -f ${examples[0]} ]] || fail "no cpp example in $doc"
    local example
    for example in "${examples[@]}"; do
        if "$cxx" -std=c++17 -Wall -Wextra -Werror -x c++ "$example" -x none "$@" \
            -o "$example.out" >"$example.log" 2>&1; then
            ok "$(basename "$doc") example $(basename "$example") builds"
        else
            not_ok "$(basename "$doc") example $(basename "$example"): $(cat "$example.log")"
        fi
    done

    local project=$dir/cmake-project
    mkdir -p "$project"
    cp "$dir/cpp1" "$project/my_program.cpp"
    if [[ -f $dir/cmake1 ]]; then
        {
            echo "cmake_minimum_required(VERSION 3.20)"
            echo "project(doc_example LANGUAGES CXX)"
            cat "$dir/cmake1"
        } >"$project/CMakeLists.txt"
        if "$cmake" -S "$project" -B "$project/build" -DCMAKE_PREFIX_PATH="$prefix" \
            -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="-Werror" >"$project/log" 2>&1 &&
            "$cmake" --build "$project/build" >>"$project/log" 2>&1 &&
            [[ -x $project/build/my-program ]]; then
            ok "$(basename "$doc") cmake example builds my-program"
        else
            not_ok "$(basename "$doc") cmake example: $(cat "$project/log")"
        fi
    fi
    local script
    for script in "$dir"/sh*; do
        [[ -f $script ]] || continue
        rm -f "$project/my-program"
        if (cd "$project" && bash -e "$script") >"$script.log" 2>&1 && [[ -x $project/my-program ]]; then
            ok "$(basename "$doc") command $(basename "$script") builds my-program"
        else
            not_ok "$(basename "$doc") command $(basename "$script"): $(cat "$script.log")"
        fi
    done
}

# Starts the installed simulator SIM with its link at LINK (its output in LOG) and waits up to
# 5 s for the link; sets sim_pid, which the caller's cleanup ends.
start_installed_simulator() {  # SIM LINK LOG
    "$1" --link "$2" </dev/null >"$3" 2>&1 &
    # shellcheck disable=SC2034 # read by the sourcing test's cleanup
    sim_pid=$!
    for _ in $(seq 50); do
        [[ -e $2 ]] && return 0
        sleep 0.1
    done
    fail "the installed simulator did not start: $(cat "$3")"
}
