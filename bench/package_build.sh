#!/usr/bin/env bash
# The Debian packages' build on top of the Release build: the program is built first, then
# `--target package` (manual pages, install, dpkg-shlibdeps, the two .deb files) is timed.
# Budget: 2 minutes. Usage: bench/package_build.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
build=${1:-build/release}
cmake --build "$build" >/dev/null
rm -f "$build"/*.deb
start=$(date +%s.%N)
cmake --build "$build" --target package >/dev/null
seconds=$(echo "$(date +%s.%N) - $start" | bc -l)
ls -l "$build"/*.deb
awk -v s="$seconds" 'BEGIN { printf "package build: %.1f s on top of the Release build, budget 120 s: %s\n", s, s <= 120 ? "ok" : "OVER BUDGET"; exit s > 120 }'
