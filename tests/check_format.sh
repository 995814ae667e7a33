#!/usr/bin/env bash
# Fails when a C++ file in the tree is not formatted by the root .clang-format.
set -euo pipefail
cd "$1"
if ! command -v clang-format >/dev/null 2>&1; then
    echo "clang-format is missing: install it (scripts/lib/packages.sh lists it) to check the format"
    exit 1
fi
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || find src tools tests bench fuzz -name '*.cpp' -o -name '*.h')
if ! out=$(printf '%s\n' $files | xargs clang-format --dry-run --Werror 2>&1); then
    printf '%s\n' "$out" | grep -E '(warning|error): code should be clang-formatted' | cut -d: -f1 | sort -u | sed 's/^/not formatted: /'
    echo "Run: git ls-files '*.cpp' '*.h' | xargs clang-format -i"
    exit 1
fi
