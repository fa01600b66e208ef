#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs every Debian package that building and testing the project needs.
# Does nothing when all of them are already there. Run as root on Debian 12.
set -euo pipefail

native_pkgs=(cmake g++ make pkg-config clang-format libgtest-dev libgmock-dev googletest libbenchmark-dev clang libclang-rt-14-dev
             g++-mingw-w64-i686 mingw-w64-tools binutils-mingw-w64-i686 xvfb xauth file
             dpkg-dev man-db)
# ps (procps): the wine tests' set-up finds the ctest run it belongs to. python3: the pictures of
# tests/wine/container/screenshot.sh. Neither comes with a minimal Debian 12.
native_pkgs+=(procps python3)
# The schema of orva-rfid's JSON output is checked with jsonschema (tests/cli/validate_json.py).
native_pkgs+=(python3-jsonschema)
# makensis builds the Windows installer.
native_pkgs+=(nsis)
# CI checks every shell script with it (scripts/shellcheck.sh).
native_pkgs+=(shellcheck)
# The C# samples and examples compile with mcs in the tests.
native_pkgs+=(mono-mcs)
# Debian's own check of the two packages (tests/package/lintian_test.sh).
native_pkgs+=(lintian)
# The HTML pages of the reference that the installer carries (docs/CMakeLists.txt).
native_pkgs+=(cmark-gfm)
# The README's relays between the simulator and a serial line or a TCP port run in a test.
native_pkgs+=(socat)
# The 64-bit control: its cross compiler, and the 64-bit wine that runs its tests beside wine32.
native_pkgs+=(g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine64 fonts-wine)
i386_pkgs=(wine wine32:i386)

missing=()
for p in "${native_pkgs[@]}" "${i386_pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -eq 0 ]; then
  exit 0
fi
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
# wine32 comes from the i386 architecture.
dpkg --print-foreign-architectures | grep -qx i386 || $SUDO dpkg --add-architecture i386
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
