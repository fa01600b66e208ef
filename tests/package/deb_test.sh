#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian packages orva-rfid and liborva-rfid-dev, as build_debs.sh made them: their control
# fields (Depends computed by dpkg-shlibdeps), which files each holds, the programs hardened and
# stripped and the archive without debug information, and the programs and manual pages
# unpacked with dpkg-deb -x into a temporary root and run from there.
#
#   deb_test.sh DEB_DIR VERSION MAINTAINER
set -euo pipefail
# shellcheck source=tests/lib/checks.sh
source "$(dirname "$0")/../lib/checks.sh"
debs=$1 version=$2 maintainer=$3
for program in dpkg-deb man readelf; do
    command -v "$program" >/dev/null || skip "$program is missing (packages dpkg-dev, man-db, binutils)"
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
arch=$(dpkg --print-architecture)
triplet=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
tools=$debs/orva-rfid_${version}_$arch.deb
dev=$debs/liborva-rfid-dev_${version}_$arch.deb
for deb in "$tools" "$dev"; do
    [[ -f $deb ]] || fail "no $(basename "$deb"): $(ls "$debs")"
done

field() { dpkg-deb -f "$1" "$2"; }
for deb in "$tools" "$dev"; do
    name=$(basename "$deb")
    check "$name Version" "$(field "$deb" Version)" "$version"
    check "$name Maintainer" "$(field "$deb" Maintainer)" "$maintainer"
    check "$name Source" "$(field "$deb" Source)" "orva-rfid"
done
check "Package of $(basename "$tools")" "$(field "$tools" Package)" orva-rfid
check "Package of $(basename "$dev")" "$(field "$dev" Package)" liborva-rfid-dev
check "Section of orva-rfid" "$(field "$tools" Section)" utils
check "Section of liborva-rfid-dev" "$(field "$dev" Section)" libdevel
check "Recommends of orva-rfid" "$(field "$tools" Recommends)" bash-completion
[[ $(field "$tools" Description) == *"RFID transponder tags"* ]] ||
    not_ok "orva-rfid's Description: $(field "$tools" Description)"
[[ $(field "$dev" Description) == "C++ library"*"orva::Reader"* ]] ||
    not_ok "liborva-rfid-dev's Description: $(field "$dev" Description)"
# Computed, not listed by hand: the C and C++ runtime libraries with the versions the programs
# need.
depends=$(field "$tools" Depends)
[[ $depends =~ libc6\ \(\>=\ [0-9.]+\) ]] || not_ok "Depends has no versioned libc6: $depends"
[[ $depends =~ libstdc\+\+6\ \(\>=\ [0-9.]+\) ]] || not_ok "Depends has no versioned libstdc++6: $depends"

# Each package's files, all below /usr, the documentation under the package's name.
contents() { dpkg-deb -c "$1" | awk '{print $6}' | grep -v '/$'; }
for deb in "$tools" "$dev"; do
    outside=$(contents "$deb" | grep -vE '^\./usr/' || true)
    check "$(basename "$deb") has nothing outside /usr" "$outside" ""
done
check "the files of orva-rfid" "$(contents "$tools" | grep -vE '/docs/|/README' | sort)" "$(sort <<LIST
./usr/bin/orva-rfid
./usr/bin/orva-rfid-sim
./usr/share/bash-completion/completions/orva-rfid
./usr/share/bash-completion/completions/orva-rfid-sim
./usr/share/doc/orva-rfid/changelog.gz
./usr/share/doc/orva-rfid/copyright
./usr/share/man/man1/orva-rfid-sim.1.gz
./usr/share/man/man1/orva-rfid.1.gz
LIST
)"
check "the files of liborva-rfid-dev" "$(contents "$dev" | grep -v '/OrvaRfidTargets-' | sort)" "$(sort <<LIST
./usr/include/orva-rfid/reader/reader.h
./usr/lib/$triplet/cmake/OrvaRfid/OrvaRfidConfig.cmake
./usr/lib/$triplet/cmake/OrvaRfid/OrvaRfidConfigVersion.cmake
./usr/lib/$triplet/cmake/OrvaRfid/OrvaRfidTargets.cmake
./usr/lib/$triplet/liborva-rfid.a
./usr/lib/$triplet/pkgconfig/orva-rfid.pc
./usr/share/doc/liborva-rfid-dev/changelog.gz
./usr/share/doc/liborva-rfid-dev/copyright
./usr/share/doc/liborva-rfid-dev/examples/linux/CMakeLists.txt
./usr/share/doc/liborva-rfid-dev/examples/linux/read_page.cpp
./usr/share/doc/liborva-rfid-dev/linux-library.md
LIST
)"

root=$work/root
dpkg-deb -x "$tools" "$root"
dpkg-deb -x "$dev" "$root"
# The copyright files in Debian's machine-readable form, with the maintainer as the contact.
for package in orva-rfid liborva-rfid-dev; do
    copyright=$root/usr/share/doc/$package/copyright
    check "$package's copyright format" "$(head -n 1 "$copyright")" \
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
    check "$package's Upstream-Contact" "$(sed -n 's/^Upstream-Contact: //p' "$copyright")" "$maintainer"
    changelog=$(zcat "$root/usr/share/doc/$package/changelog.gz")
    check "$package's changelog entry" "$(head -n 1 <<<"$changelog")" \
        "orva-rfid ($version) unstable; urgency=medium"
    [[ $(tail -n 1 <<<"$changelog") == " -- $maintainer  "* ]] ||
        not_ok "$package's changelog is not signed by $maintainer: $(tail -n 1 <<<"$changelog")"
done

# The programs: position-independent, relocations read-only and bound at start, fortified and
# with the stack protector, no symbol table and none of the compiler's notes.
for program in orva-rfid orva-rfid-sim; do
    file=$root/usr/bin/$program
    headers=$(readelf -lW "$file") dynamic=$(readelf -dW "$file") sections=$(readelf -SW "$file")
    symbols=$(readelf --dyn-syms -W "$file")
    before=$failures
    grep -q 'Elf file type is DYN' <<<"$headers" || not_ok "$program is not PIE"
    grep -q 'GNU_RELRO' <<<"$headers" || not_ok "$program has no RELRO segment"
    grep -qE 'FLAGS.*\bNOW\b|BIND_NOW' <<<"$dynamic" || not_ok "$program is not bound now"
    grep -qE '__[a-z_]+_chk\b' <<<"$symbols" || not_ok "$program calls no fortified function"
    grep -q '__stack_chk_fail' <<<"$symbols" || not_ok "$program has no stack protector"
    # The sections by their whole names: .note.GNU-stack and the build id stay.
    for section in .symtab .comment .note; do
        grep -qE "[[:space:]]\\${section}[[:space:]]" <<<"$sections" && not_ok "$program has $section"
    done
    grep -qF ' .debug_' <<<"$sections" && not_ok "$program has debug information"
    [[ $failures -eq $before ]] && ok "$program hardened and stripped"
done
# The archive keeps its symbols and loses its debug information and notes.
archive=$root/usr/lib/$triplet/liborva-rfid.a
members=$(readelf -SW "$archive")
grep -qF ' .debug_' <<<"$members" && not_ok "liborva-rfid.a has debug information"
grep -qE '[[:space:]]\.(comment|note)[[:space:]]' <<<"$members" &&
    not_ok "liborva-rfid.a has .comment or .note"
archive_symbols=$(nm "$archive" 2>/dev/null || true)
grep -q ' T _ZN4orva6Reader8ReadPage' <<<"$archive_symbols" ||
    not_ok "liborva-rfid.a has no orva::Reader::ReadPage"

grep -q dialout "$root/usr/share/doc/orva-rfid/README.Debian" || not_ok "README.Debian says nothing of dialout"
got=$("$root/usr/bin/orva-rfid" --sim version)
nl=$'\n'
[[ $got =~ ^manufacturer:\ .*${nl}product:\ .*${nl}version:\ .*${nl}serial:\ .*$ ]] ||
    not_ok "orva-rfid --sim version: '$got'"
check "orva-rfid --version" "$("$root/usr/bin/orva-rfid" --version)" "orva-rfid $version"

# The pages format without a warning and hold their sections.
for page in orva-rfid orva-rfid-sim; do
    text=$(MANWIDTH=100 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>"$work/man.err")
    [[ ! -s $work/man.err ]] || not_ok "man -l $page: $(cat "$work/man.err")"
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" EXAMPLES FILES "SEE ALSO"; do
        grep -qx "$section" <<<"$text" || not_ok "$page(1) has no $section"
    done
done
finish deb "deb done"
