#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks every shell script of the tree with ShellCheck, as .ci/run does: the files that git
# knows whose name ends in .sh or whose first line is a sh or bash shebang. The bash completions
# are written by the build, and the test package.completion_shellcheck checks them. The
# settings, and each check that is off with its reason, are in .shellcheckrc. Exits non-zero on
# any finding.
#   scripts/shellcheck.sh
set -euo pipefail
cd "$(dirname "$0")/.."

scripts=()
while IFS= read -r -d '' file; do
    [[ -f "$file" ]] || continue
    if [[ "$file" == *.sh ]] || head -n 1 "$file" | grep -qE '^#!.*[/[:space:]](ba)?sh([[:space:]]|$)'; then
        scripts+=("$file")
    fi
done < <(git ls-files -z)

echo "shellcheck: ${#scripts[@]} scripts"
shellcheck "${scripts[@]}"
echo "shellcheck: no findings"
