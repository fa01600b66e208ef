#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Validates JSON lines against orva-rfid's schema.

validate_json.py SCHEMA FILE [--invalid]: each non-empty line of FILE must be one JSON object
that the schema accepts, or with --invalid one that it rejects. Prints one line per line that
does not hold and a count; the exit status is 0 when every line holds.
"""
import json
import sys

import jsonschema


def main(argv):
    if len(argv) not in (3, 4) or (len(argv) == 4 and argv[3] != "--invalid"):
        print(__doc__, file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8") as schema_file:
        schema = json.load(schema_file)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    want_valid = len(argv) == 3
    checked = failed = 0
    with open(argv[2], encoding="utf-8") as lines:
        for number, line in enumerate(lines, 1):
            line = line.rstrip("\n")
            if not line:
                continue
            checked += 1
            try:
                value = json.loads(line)
            except json.JSONDecodeError as error:
                print(f"line {number}: not JSON ({error}): {line}")
                failed += 1
                continue
            errors = [] if isinstance(value, dict) else ["not an object"]
            errors += [e.message for e in validator.iter_errors(value)]
            if want_valid and errors:
                print(f"line {number}: {'; '.join(errors)}: {line}")
                failed += 1
            elif not want_valid and not errors:
                print(f"line {number}: accepted, but must not be: {line}")
                failed += 1
    print(f"{checked} lines, {failed} not as they must be")
    return 0 if failed == 0 and checked > 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
