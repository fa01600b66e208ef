# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# shellcheck disable=SC2034  # settings for the scripts that source this file
# Settings and helpers of the installer tests; sourced by every script here. It brings the wine
# harness's own (../lib.sh: the checks and verdicts, the settings of each width, winpath, the
# control's identities, running programs, the registry and its snapshot, making a prefix and
# pointing its ports, the simulator's files, start_sim, stop_sim, require_sim).
#
# The installer tests run in a 64-bit prefix of their own, made afresh by setup.sh for every
# run, with a simulator of their own behind COM1. The test registration (CMakeLists.txt) passes,
# beside what ../lib.sh takes (both builds' bin directories, the simulator, the prefix):
#   ORVA_INSTALLER    the installer, ORVA_RFID-setup-<version>.exe of the 32-bit Windows build
#   ORVA_VERSION      the project's version
#   ORVA_SOURCE_DIR   the source tree
INSTALLER_TESTS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/wine/lib.sh
source "$INSTALLER_TESTS/../lib.sh"
: "${ORVA_INSTALLER:?}" "${ORVA_VERSION:?}" "${ORVA_SOURCE_DIR:?}"
BASELINE="$ORVA_WINE_RUN/baseline"   # the fresh prefix's keys and Program Files (setup.sh)

# Where the installer puts everything on 64-bit Windows, in Windows and in Linux form.
DIR64_WIN='C:\Program Files\ORVA RFID'
DIR32_WIN='C:\Program Files (x86)\ORVA RFID'
DIR64="$WINEPREFIX/drive_c/Program Files/ORVA RFID"
DIR32="$WINEPREFIX/drive_c/Program Files (x86)/ORVA RFID"
UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ORVA_RFID'
# The 32-bit Windows build tree, whose installer the tests run: its constants (sdk) and
# reference pages (reference-html) are the installed ones.
WINDOWS_TREE=$(dirname "$ORVA_WIN_BIN32")
# The all-users Start menu's folder of the installation, and the reference's first page.
MENU_DIR="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/ORVA RFID"
REFERENCE_INDEX_WIN="$DIR64_WIN\\docs\\index.html"

# The control's identities (../lib.sh's known).
CLSID_CONTROL=$(known ORVA_RFID_CLSID_CONTROL)
CLSID_PROPPAGE=$(known ORVA_RFID_CLSID_PROPPAGE)
LIBID=$(known ORVA_RFID_LIBID)
[[ -n "$CLSID_CONTROL" && -n "$CLSID_PROPPAGE" && -n "$LIBID" ]] || fail "no identities in $GUIDS_H"

# Everything the installer tests need, or the test reports skipped.
require_installer_builds() {
    require_build 32
    require_build 64
    [[ -f "$ORVA_INSTALLER" ]] || skip "no installer at $ORVA_INSTALLER - build the windows" \
        "preset after the windows64 one (cmake --preset windows && cmake --build --preset windows)"
    [[ -x "${WINE_LOADER_OF[64]}" ]] || skip "no 64-bit wine at ${WINE_LOADER_OF[64]} (install wine64)"
}

check_rc() {  # WHAT ACTUAL EXPECTED: an exit code
    check "$1 exit code" "$2" "$3"
}

# The programs that hold installed files (hold).
HOLDERS=()

# The view of the uninstall entry.
ENTRY_VIEW=64

# Whether the prefix holds exactly what RECORD (the fresh prefix's by default) holds:
# check_clean WHAT [RECORD]. The lines that differ are those left behind (+) or gone (-).
check_clean() {
    local now="$ORVA_WINE_RUN/snapshot"
    snapshot >"$now"
    check "$1" "$(cat "$now")" "$(cat "${2:-$BASELINE}")"
}

# The prefix is clean before a test starts; a test that fails may leave it otherwise.
require_clean() {
    local now="$ORVA_WINE_RUN/snapshot"
    snapshot >"$now"
    diff -u "$BASELINE" "$now" >"$now.diff" ||
        fail "the prefix is not as fresh (an earlier test left this):$(grep '^[-+][^-+]' "$now.diff" || true)"
}

# Waits for every wine process of the prefix to end; while holders run (hold), they would never
# end, and setup and the uninstaller wait for their own programs themselves.
settle() {
    ((${#HOLDERS[@]} > 0)) || wineserver -w
}

# Runs an installer silently and waits for everything it started: install [SETUP.exe
# [ARGUMENTS...]]. Returns its exit code.
install() {
    local setup="${1:-$ORVA_INSTALLER}" rc=0
    run_wine "$ORVA_WINE_RUN/setup.out" "${WINE_LOADER_OF[32]}" "$(winpath "$setup")" /S "${@:2}" || rc=$?
    settle
    return "$rc"
}

# The words of an NSIS option that takes a folder (/D=, _?=): NSIS reads it only unquoted at
# the end of the command line, so the folder goes as words without spaces, which wine joins
# with spaces. folder_option OPTION FOLDER sets the array folder_words.
folder_option() {
    read -ra folder_words <<<"$1$2"
}

# Runs an uninstaller silently where it lies, as its temporary copy runs, so that its exit
# code is its verdict: uninstall_in_place UNINSTALLER.exe FOLDER (the folder it says it runs
# in). Returns the exit code.
uninstall_in_place() {
    local rc=0
    folder_option "_?=" "$2"
    run_wine "$ORVA_WINE_RUN/uninstall.out" "${WINE_LOADER_OF[32]}" "$(winpath "$1")" /S "${folder_words[@]}" ||
        rc=$?
    settle
    return "$rc"
}

# Exit codes as wine hands them on, in their low 8 bits.
EXIT_RESTART=$((3010 % 256))   # ERROR_SUCCESS_REBOOT_REQUIRED: a restart completes the work
EXIT_FAILED=2                  # NSIS's code for an installation that its script aborted

# The tests that build installers of their own need makensis.
require_makensis() {
    [[ -n "${ORVA_MAKENSIS:-}" && -x "${ORVA_MAKENSIS}" ]] || skip "no makensis (install nsis)"
}

# Builds an installer from the installer's own script with other controls in it:
# build_installer OUTPUT OCX32 OCX64 WORK_DIR (the tools of both widths as built).
build_installer() {
    "$ORVA_CMAKE" -DMAKENSIS="$ORVA_MAKENSIS" -DSOURCE_DIR="$ORVA_SOURCE_DIR" \
        -DVERSION="$ORVA_VERSION" -DOCX32="$2" -DTOOL32="$ORVA_WIN_BIN32/orva-rfid.exe" \
        -DOCX64="$3" -DTOOL64="$ORVA_WIN_BIN64/orva-rfid.exe" -DSDK_DIR="$WINDOWS_TREE/sdk" \
        -DDOCS_DIR="$WINDOWS_TREE/reference-html" -DOUTPUT="$1" \
        -DWORK_DIR="$4" -P "$ORVA_SOURCE_DIR/installer/make_installer.cmake"
}

# Restarts the prefix's Windows: wineboot -r carries out the renames and deletions scheduled
# for the restart (PendingFileRenameOperations) and runs the RunOnce commands.
restart() {
    run_wine "$ORVA_WINE_RUN/restart.out" "${WINE_LOADER_OF[64]}" wineboot -r ||
        not_ok "wineboot -r failed"
    wineserver -w
}

# The temporary folders that setup and the uninstaller make (nsXXXX.tmp, ~nsuN.tmp) and left.
temporary_folders() {
    find "$WINEPREFIX/drive_c/users" -maxdepth 3 -ipath '*/temp/*' \( -name 'ns*.tmp' -o -name '~nsu*.tmp' \) \
        -printf '%f ' 2>/dev/null || true
}

# Holds an installed file as a host of width WIDTH holds its loaded control, so that nothing
# can replace or delete it (orva-hold-file.exe; wine itself lets a loaded module go):
# hold WIDTH FILE (Windows form). release_all ends every holder.
hold() {
    local width="$1" out="$ORVA_WINE_RUN/hold.$1.out" tries=0
    rm -f "$ORVA_WINE_RUN/release"
    run_wine "$out" "${WINE_LOADER_OF[$width]}" "$(winpath "${WIN_BIN_OF[$width]}/orva-hold-file.exe")" \
        "$2" "$(winpath "$ORVA_WINE_RUN/release")" &
    HOLDERS+=("$!")
    until grep -q '^holding' "$out" 2>/dev/null; do
        kill -0 "${HOLDERS[-1]}" 2>/dev/null || fail "the $width-bit holder of $2 ended: $(cat "$out")"
        ((++tries < 1200)) || fail "the $width-bit holder of $2 did not start: $(cat "$out")"
        sleep 0.1
    done
}
release_all() {
    local pid
    touch "$ORVA_WINE_RUN/release"
    for pid in "${HOLDERS[@]}"; do wait "$pid" || not_ok "a holder ended with an error"; done
    HOLDERS=()
}

# Runs the uninstall entry's QuietUninstallString, as "Apps & features" runs it, and waits for
# the uninstaller: it copies itself to a temporary folder, starts the copy and returns at once.
# Returns the exit code of the first one.
uninstall() {
    local quiet arguments rc=0
    quiet=$(reg_value "$ENTRY_VIEW" "$UNINSTALL_KEY" QuietUninstallString) ||
        fail "no QuietUninstallString in $UNINSTALL_KEY"
    # "C:\...\uninstall.exe" /S
    [[ "$quiet" =~ ^\"([^\"]+)\"\ (.*)$ ]] || fail "QuietUninstallString '$quiet' has no quoted program"
    read -ra arguments <<<"${BASH_REMATCH[2]}"
    run_wine "$ORVA_WINE_RUN/uninstall.out" "${WINE_LOADER_OF[32]}" "${BASH_REMATCH[1]}" "${arguments[@]}" ||
        rc=$?
    wineserver -w
    return "$rc"
}

# Reads a page through the installed control from the script host of a width: read_page WIDTH
# [PAGE [DATA]] (with DATA, writes it to PAGE first). Prints the page's data; without PAGE it
# only checks that the host runs with that width (the architecture the script expects).
read_page() {
    local width="$1" page="${2:-}" data="${3:-}" out="$ORVA_WINE_RUN/read_page.$1.out" rc=0
    reset_sim
    run_marked "$out" "read page done" "${WINE_LOADER_OF[$width]}" "${CSCRIPT_OF[$width]}" //nologo \
        "$(winpath "$INSTALLER_TESTS/read_page.vbs")" "${ARCH_OF[$width]}" ${page:+"$page"} ${data:+"$data"} ||
        rc=1
    sed 's/^/    /' "$out" >&2
    [[ $rc -eq 0 ]] || return 1
    [[ -z "$page" ]] || sed -n "s/^page $page: //p" "$out"
}

# Whether each installed file is the file of the build it must be, from lines
# "INSTALLED|SOURCE" on standard input.
check_same_files() {
    local installed source
    while IFS='|' read -r installed source; do
        if cmp -s "$installed" "$source"; then
            ok "${installed#"$WINEPREFIX/drive_c/"} is $source"
        else
            not_ok "${installed#"$WINEPREFIX/drive_c/"} is not $source"
        fi
    done
}

# Both controls registered, each in the view of its width from its own file.
check_registered() {
    local key="HKCR\\CLSID\\$CLSID_CONTROL\\InprocServer32"
    check "/reg:64 has the control from the 64-bit file" \
        "$(reg_value 64 "$key" '(Default)' || echo '<missing>')" "$DIR64_WIN\\ORVA_RFID.OCX"
    check "/reg:32 has the control from the 32-bit file" \
        "$(reg_value 32 "$key" '(Default)' || echo '<missing>')" "$DIR32_WIN\\ORVA_RFID.OCX"
}

# A script of each width reads, through its own control, what the other one wrote.
check_scripts_read() {
    local data
    data=$(page_data)
    check "64-bit cscript writes and reads page 3" "$(read_page 64 3 "$data" || echo '<failed>')" "$data"
    check "32-bit cscript reads page 3" "$(read_page 32 3 || echo '<failed>')" "$data"
}
