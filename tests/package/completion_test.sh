#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The bash completion of orva-rfid and orva-rfid-sim, sourced into this shell: the words it
# offers for a few command lines, and every command and option that --help lists.
#
#   completion_test.sh COMPLETIONS_DIR ORVA_RFID ORVA_RFID_SIM
set -uo pipefail
# shellcheck source=tests/lib/checks.sh
source "$(dirname "$0")/../lib/checks.sh"
completions=$1 tool=$2 sim=$3

# The scripts are written by the build (package.completion_shellcheck checks them).
# shellcheck source=/dev/null
source "$completions/orva-rfid" || fail "cannot source $completions/orva-rfid"
# shellcheck source=/dev/null
source "$completions/orva-rfid-sim" || fail "cannot source $completions/orva-rfid-sim"

# complete LINE: COMPREPLY for LINE as bash splits it when Tab is pressed at its end (a line
# ending in a space completes a new, empty word), sorted, one word a line.
complete_line() {
    local line=$1 function
    read -ra COMP_WORDS <<<"$line"
    # bash makes "=" a word of its own.
    local words=() word
    for word in "${COMP_WORDS[@]}"; do
        if [[ $word == --*=* ]]; then
            words+=("${word%%=*}" "=")
            [[ -n ${word#*=} ]] && words+=("${word#*=}")
        else
            words+=("$word")
        fi
    done
    COMP_WORDS=("${words[@]}")
    [[ $line == *" " || $line == *= ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line COMP_POINT=${#line}
    function=$(complete -p "${COMP_WORDS[0]}" | sed -n 's/.*-F \([^ ]*\).*/\1/p')
    COMPREPLY=()
    "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort
}

# expect LINE WORD...: the completion of LINE is exactly WORDs.
expect() {
    local line=$1
    shift
    check "completes '$line'" "$(complete_line "$line")" "$(printf '%s\n' "$@" | sed '/^$/d' | sort)"
}

# The commands and options of --help, each list an array: the first word of each command line,
# and each option name ("-p", "--port") of the options and of the commands' own options.
help=$("$tool" --help)
mapfile -t commands < <(awk '/^commands:/ {on = 1; next} on && /^$/ {on = 0} on && /^  [a-z]/ {print $1}' <<<"$help")
mapfile -t options < <(awk '/^options:/ {on = 1; next} on && /^$/ {on = 0} on && /^ +-/ {print}' <<<"$help" |
    sed 's/^ *//; s/   .*//' | grep -oE -- '--?[A-Za-z][-A-Za-z0-9]*')
mapfile -t long_options < <(printf '%s\n' "${options[@]}" | grep -- '^--')
mapfile -t read_options < <(grep -E '^  read ' <<<"$help" | grep -oE -- '--[a-z][-a-z]*')
mapfile -t watch_options < <(grep -E '^  watch ' <<<"$help" | grep -oE -- '--[a-z][-a-z]*')
[[ ${#commands[@]} -gt 0 && ${#options[@]} -gt 0 && ${#watch_options[@]} -gt 0 ]] ||
    not_ok "no commands or options in --help"

expect "orva-rfid " "${commands[@]}"
expect "orva-rfid --sim --json " "${commands[@]}"
expect "orva-rfid -" "${options[@]}"
expect "orva-rfid re" read reset
expect "orva-rfid read 5 --" "${long_options[@]}" "${read_options[@]}"
expect "orva-rfid -p 1 watch 3 --" "${long_options[@]}" "${watch_options[@]}"
expect "orva-rfid --lang " de en
expect "orva-rfid --lang=" de en
expect "orva-rfid --lang=d" de
expect "orva-rfid --lang de " "${commands[@]}"
expect "orva-rfid --lang=de " "${commands[@]}"
expect "orva-rfid -t " 0 1
expect "orva-rfid login " 0 1
expect "orva-rfid login 0 "
expect "orva-rfid read --wait "

# Device paths for --port and scan, from a folder that stands for /.
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/dev/serial/by-id"
touch "$root/dev/ttyUSB0" "$root/dev/ttyUSB1" "$root/dev/ttyACM0" "$root/dev/ttyS0" \
    "$root/dev/serial/by-id/usb-ORVA_Reader_0001-if00-port0"
export _ORVA_RFID_DEVICE_ROOT=$root
devices=("$root/dev/ttyUSB0" "$root/dev/ttyUSB1" "$root/dev/ttyACM0"
    "$root/dev/serial/by-id/usb-ORVA_Reader_0001-if00-port0")
expect "orva-rfid -p " "${devices[@]}"
expect "orva-rfid --port " "${devices[@]}"
expect "orva-rfid --port=" "${devices[@]}"
expect "orva-rfid -p $root/dev/ttyU" "$root/dev/ttyUSB0" "$root/dev/ttyUSB1"
expect "orva-rfid scan " "${devices[@]}"
expect "orva-rfid scan $root/dev/ttyUSB0 $root/dev/ttyA" "$root/dev/ttyACM0"
# A path that is no serial device's completes as a file.
expect "orva-rfid -p $root/dev/ttyS" "$root/dev/ttyS0"

# orva-rfid-sim: its options and faults as its --help lists them.
sim_help=$("$sim" --help)
mapfile -t sim_options < <(awk '/^options:/ {on = 1; next} on && /^$/ {on = 0} on && /^ +-/ {print}' <<<"$sim_help" |
    sed 's/^ *//; s/   .*//' | grep -oE -- '--?[A-Za-z][-A-Za-z0-9]*')
# The names after "misbehave:", on the --fault line and the lines that go on with its text.
mapfile -t faults < <(awk '/--fault NAME/ {on = 1; print; next} on && /^        *[^ -]/ {print; next} {on = 0}' \
    <<<"$sim_help" | sed 's/.*misbehave://' | tr ' ' '\n' | grep -E '^[a-z]')
mapfile -t st_faults < <(printf '%s\n' "${faults[@]}" | grep '^st')
[[ ${#sim_options[@]} -gt 0 && ${#faults[@]} -gt 0 ]] || not_ok "no options or faults in orva-rfid-sim --help"
expect "orva-rfid-sim -" "${sim_options[@]}"
expect "orva-rfid-sim --fault " "${faults[@]}"
expect "orva-rfid-sim --fault=st" "${st_faults[@]}"
expect "orva-rfid-sim --tag-type " 0 1

finish completion "completion done"
