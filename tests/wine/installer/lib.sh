# Settings and helpers of the installer tests; sourced by every script here, after the wine
# harness's own (../lib.sh: fail, skip, winpath, check and finish, the control's identities,
# making a prefix and pointing its ports, the simulator's files, start_sim, stop_sim,
# require_sim).
#
# The installer tests run in a 64-bit prefix of their own, made afresh by setup.sh for every
# run, with a simulator of their own behind COM1. The test registration (CMakeLists.txt) passes,
# beside what ../lib.sh takes (both builds' bin directories, the simulator, the prefix):
#   ORVA_INSTALLER    the installer, ORVA_RFID-setup-<version>.exe of the 32-bit Windows build
#   ORVA_VERSION      the project's version
#   ORVA_SOURCE_DIR   the source tree
INSTALLER_TESTS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$INSTALLER_TESTS/../lib.sh"
: "${ORVA_INSTALLER:?}" "${ORVA_VERSION:?}" "${ORVA_SOURCE_DIR:?}"
# ../lib.sh gives the wine loaders (WINE32, WINE64; `wine` runs the 32-bit one), the controls
# of both builds (OCX32, OCX64) and both script hosts (CSCRIPT_32, CSCRIPT_64).
BASELINE="$ORVA_WINE_RUN/baseline"   # the fresh prefix's keys and Program Files (setup.sh)

# Where the installer puts everything on 64-bit Windows, in Windows and in Linux form.
DIR64_WIN='C:\Program Files\ORVA RFID'
DIR32_WIN='C:\Program Files (x86)\ORVA RFID'
DIR64="$WINEPREFIX/drive_c/Program Files/ORVA RFID"
DIR32="$WINEPREFIX/drive_c/Program Files (x86)/ORVA RFID"
UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ORVA_RFID'
PROGID='ORVARFID.ORVARFIDCtrl.1'

# The control's identities (../lib.sh's known).
CLSID_CONTROL=$(known ORVA_RFID_CLSID_CONTROL)
CLSID_PROPPAGE=$(known ORVA_RFID_CLSID_PROPPAGE)
LIBID=$(known ORVA_RFID_LIBID)
[[ -n "$CLSID_CONTROL" && -n "$CLSID_PROPPAGE" && -n "$LIBID" ]] || fail "no identities in $GUIDS_H"

# Everything the installer tests need, or the test reports skipped.
require_installer_builds() {
    [[ -f "$OCX32" ]] || skip "no Windows build at $ORVA_WIN_BIN32 (ORVA_RFID.OCX missing) - build" \
        "it (cmake --preset windows && cmake --build --preset windows)"
    [[ -f "$OCX64" ]] || skip "no 64-bit Windows build at $ORVA_WIN_BIN64 (ORVA_RFID.OCX missing)" \
        "- build it (cmake --preset windows64 && cmake --build --preset windows64)"
    [[ -f "$ORVA_INSTALLER" ]] || skip "no installer at $ORVA_INSTALLER - build the windows" \
        "preset after the windows64 one (cmake --preset windows && cmake --build --preset windows)"
    [[ -x "$WINE64" ]] || skip "no 64-bit wine at $WINE64 (install wine64)"
}

# A wine command whose output goes to a file (never a pipe, see ../run.sh), CRs removed; its
# messages go to the run's log. Returns the command's exit code.
#   run_wine OUT LOADER PROGRAM [ARGS...]
run_wine() {
    local out="$1" rc=0
    shift
    echo "--- $(date +%T) $*" >>"$WINE_LOG"
    "$@" </dev/null >"$out.raw" 2>>"$WINE_LOG" || rc=$?
    tr -d '\r' <"$out.raw" >"$out"
    return "$rc"
}

# reg query in the view of a width (64 or 32), by the reg of that width, as a program of the
# width sees the registry: reg_query WIDTH KEY [ARGS...]. Prints the answer; fails when the
# key is absent. (The 64-bit reg's /reg:32 misses the keys that both views share, such as
# HKCR\<ProgID>.)
reg_query() {
    local width="$1" key="$2" out="$ORVA_WINE_RUN/reg.out" loader="$WINE64" rc attempt
    shift 2
    [[ "$width" == 64 ]] || loader="$WINE32"
    # An absent key is the answer "Unable to find"; any other failure is wine's, and the
    # question goes again.
    for attempt in 1 2 3; do
        rc=0
        echo "--- $(date +%T) reg query $key $* /reg:$width" >>"$WINE_LOG"
        "$loader" reg query "$key" "$@" "/reg:$width" </dev/null >"$out.raw" 2>"$out.err" || rc=$?
        cat "$out.err" >>"$WINE_LOG"
        if [[ $rc -eq 0 ]]; then
            tr -d '\r' <"$out.raw"
            return 0
        fi
        grep -q "Unable to find" "$out.raw" "$out.err" && return 1
        echo "reg query $key /reg:$width failed with $rc (attempt $attempt): $(cat "$out.raw" "$out.err")" >&2
        sleep 1
    done
    fail "reg query $key /reg:$width fails"
}

# The value NAME of KEY in the view of WIDTH ("(Default)" for the default one); fails when it
# is absent.
reg_value() {
    local width="$1" key="$2" name="$3" answer
    if [[ "$name" == "(Default)" ]]; then
        answer=$(reg_query "$width" "$key" /ve) || return 1
    else
        answer=$(reg_query "$width" "$key" /v "$name") || return 1
    fi
    NAME="$name" awk '
        BEGIN { name = ENVIRON["NAME"] }
        index($0, "    " name "    ") == 1 {
            rest = substr($0, length(name) + 9)
            sub(/^REG_[A-Z_]+    /, "", rest); sub(/^REG_[A-Z_]+$/, "", rest)
            print rest; found = 1; exit
        }
        END { if (!found) exit 1 }' <<<"$answer"
}

check_rc() {  # WHAT ACTUAL EXPECTED: an exit code
    check "$1 exit code" "$2" "$3"
}

# The registry views of the prefix, and the script host of 32-bit programs (a 32-bit prefix,
# of 32-bit Windows, has one view and its 32-bit programs in system32).
VIEWS="64 32"
HOST32_CSCRIPT="$CSCRIPT_32"
# The view of the uninstall entry.
ENTRY_VIEW=64

# What an installation can leave behind, one line each: the direct subkeys of the keys that
# registration and the uninstall entry add to, in each view, and every file and folder under
# the Program Files folders.
snapshot() {
    local width key
    for width in $VIEWS; do
        for key in 'HKCR' 'HKCR\CLSID' 'HKCR\TypeLib' 'HKCR\Interface' \
            'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'; do
            # A key that does not exist is a line too; an empty one prints nothing.
            { reg_query "$width" "$key" || echo "no $key"; } |
                { grep -i '^HKEY_\|^no ' || true; } | sed "s/^/$width: /"
        done
    done
    (cd "$WINEPREFIX/drive_c" && find 'Program Files'* | sort)
}

# Whether the prefix holds exactly what the record RECORD (a snapshot; the fresh prefix's by
# default) holds: same_as_record [RECORD]. When not, the lines that differ are in $differences
# (+ left behind, - gone).
same_as_record() {
    local now="$ORVA_WINE_RUN/snapshot"
    snapshot >"$now"
    differences=""
    diff -u "${1:-$BASELINE}" "$now" >"$now.diff" && return 0
    differences=$(grep '^[-+][^-+]' "$now.diff" || true)
    return 1
}

# Whether the prefix holds exactly what RECORD (the fresh prefix's by default) holds:
# check_clean WHAT [RECORD].
check_clean() {
    if same_as_record "${2:-}"; then
        echo "ok: $1"
    else
        echo "FAIL: $1; left behind or gone (+/-):"
        [[ -z "$differences" ]] || echo "$differences"
        failures=$((failures + 1))
    fi
}

# The prefix is clean before a test starts; a test that fails may leave it otherwise.
require_clean() {
    same_as_record || fail "the prefix is not as fresh (an earlier test left this):$differences"
}

# Runs an installer silently and waits for everything it started: install [SETUP.exe]. Returns
# its exit code.
install() {
    local setup="${1:-$ORVA_INSTALLER}" rc=0
    run_wine "$ORVA_WINE_RUN/setup.out" "$WINE32" "$(winpath "$setup")" /S || rc=$?
    wineserver -w
    return "$rc"
}

# Runs the uninstall entry's QuietUninstallString, as "Apps & features" runs it, and waits for
# the uninstaller: it copies itself to a temporary folder, starts the copy and returns at once.
# Returns the exit code of the first one.
uninstall() {
    local quiet rc=0
    quiet=$(reg_value "$ENTRY_VIEW" "$UNINSTALL_KEY" QuietUninstallString) ||
        fail "no QuietUninstallString in $UNINSTALL_KEY"
    # "C:\...\uninstall.exe" /S
    [[ "$quiet" =~ ^\"([^\"]+)\"\ (.*)$ ]] || fail "QuietUninstallString '$quiet' has no quoted program"
    run_wine "$ORVA_WINE_RUN/uninstall.out" "$WINE32" "${BASH_REMATCH[1]}" ${BASH_REMATCH[2]} || rc=$?
    wineserver -w
    return "$rc"
}

# Reads a page through the installed control from the script host of a width: read_page WIDTH
# [PAGE [DATA]] (with DATA, writes it to PAGE first). Prints the page's data; without PAGE it
# only checks that the host runs with that width.
read_page() {
    local width="$1" page="${2:-}" data="${3:-}" out="$ORVA_WINE_RUN/read_page.$1.out" rc=0
    local host=(x86 "$WINE32" "$HOST32_CSCRIPT")  # the architecture the script expects, its host
    [[ "$width" != 64 ]] || host=(AMD64 "$WINE64" "$CSCRIPT_64")
    printf 'tag on\nfault none\n' >"$SIM_IN"
    run_wine "$out" "${host[1]}" "${host[2]}" //nologo "$(winpath "$INSTALLER_TESTS/read_page.vbs")" \
        "${host[0]}" $page $data || rc=$?
    sed 's/^/    /' "$out" >&2
    [[ $rc -eq 0 && "$(sed '/^$/d' "$out" | tail -n 1)" == "read page done" ]] || return 1
    [[ -z "$page" ]] || sed -n "s/^page $page: //p" "$out"
}

# Whether each installed file is the file of the build it must be, from lines
# "INSTALLED|SOURCE" on standard input.
check_same_files() {
    local installed source
    while IFS='|' read -r installed source; do
        if cmp -s "$installed" "$source"; then
            echo "ok: ${installed#"$WINEPREFIX/drive_c/"} is $source"
        else
            echo "FAIL: ${installed#"$WINEPREFIX/drive_c/"} is not $source"
            failures=$((failures + 1))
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
