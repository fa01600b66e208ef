#!/usr/bin/env bash
# Checks every shell script of the tree with ShellCheck, as .ci/run does: the files that git
# knows whose name ends in .sh or whose first line is a sh or bash shebang, and the bash
# completions (completions/: bash sources them, so they have no shebang). The settings, and each
# check that is off with its reason, are in .shellcheckrc. Exits non-zero on any finding.
#   scripts/shellcheck.sh
set -euo pipefail
cd "$(dirname "$0")/.."

scripts=() completions=()
while IFS= read -r -d '' file; do
    [[ -f "$file" ]] || continue
    if [[ "$file" == completions/* ]]; then
        completions+=("$file")
    elif [[ "$file" == *.sh ]] || head -n 1 "$file" | grep -qE '^#!.*[/[:space:]](ba)?sh([[:space:]]|$)'; then
        scripts+=("$file")
    fi
done < <(git ls-files -z)

echo "shellcheck: ${#scripts[@]} scripts and ${#completions[@]} completions"
status=0
shellcheck "${scripts[@]}" || status=1
if [[ ${#completions[@]} -gt 0 ]]; then
    shellcheck --shell=bash "${completions[@]}" || status=1
fi
[[ $status -eq 0 ]] && echo "shellcheck: no findings"
exit "$status"
