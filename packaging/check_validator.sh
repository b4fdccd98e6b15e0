#!/bin/sh
# Runs a validator on a file: check_validator.sh PROGRAM ARGS... FILE.
# Exit 77 (skipped) when the validator is not installed.
if ! command -v "$1" >/dev/null 2>&1; then
    echo "SKIPPED: $1 is not installed (scripts/setup.sh installs it)"
    exit 77
fi
exec "$@"
