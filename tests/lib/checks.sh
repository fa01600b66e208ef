# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The checks and verdicts of every shell test (tests/wine, tests/wine/installer, tests/package);
# sourced by the test scripts or their suite's library. It sets no shell options: each script
# chooses its own.
#
# One rule for failing. A check that does not hold is counted and the test goes on: check, ok,
# not_ok print one "ok:" or "FAIL:" line each, and finish gives the verdict at the end. What a
# test cannot go on without (a missing file, a program that would not start) is `fail`: it
# stops the test at once. `skip` stops it as skipped.

failures=0

# A check that the script judged itself: "ok: WHAT", or "FAIL: WHAT", counted.
ok() {  # WHAT...
    echo "ok: $*"
}
not_ok() {  # WHAT...
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Whether ACTUAL is EXPECTED. Where CHECK_IGNORES_CASE is set (the wine suite, tests/wine/lib.sh)
# the comparison ignores case, as Windows compares paths, registry keys and file names. A failure
# shows both values, or the lines that differ when either has more than one.
check() {  # WHAT ACTUAL EXPECTED
    local what="$1" actual="$2" expected="$3"
    if [[ -n "${CHECK_IGNORES_CASE:-}" ]]; then
        [[ "${actual,,}" != "${expected,,}" ]] || { ok "$what"; return 0; }
    else
        [[ "$actual" != "$expected" ]] || { ok "$what"; return 0; }
    fi
    if [[ "$actual$expected" == *$'\n'* ]]; then
        not_ok "$what; the lines that differ (+ got, - expected):"
        { diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") || true; } |
            sed -n 's/^< /- /p; s/^> /+ /p'
    else
        not_ok "$what: got '$actual', expected '$expected'"
    fi
    return 0
}

# Stops the test at once as failed, with WHY on standard error.
fail() {  # WHY...
    echo "FAIL: $*" >&2
    exit 1
}

# ctest's SKIP_RETURN_CODE of the shell tests (their CMakeLists.txt): the test reports skipped.
SKIP_CODE=77
skip() {  # WHY...
    echo "SKIPPED: $*"
    exit "$SKIP_CODE"
}

# The verdict, as the last lines of a test: "NAME: N failed", then MARKER when none did (for a
# test whose registration passes on its marker). Exits 0 when no check failed, else 1.
finish() {  # NAME [MARKER]
    echo "$1: $failures failed"
    [[ $failures -eq 0 ]] || exit 1
    [[ -z "${2:-}" ]] || echo "$2"
    exit 0
}
