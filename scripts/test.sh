#!/usr/bin/env bash
# Sets up the machine, then builds and runs every test twice: once under
# AddressSanitizer + UBSan (all modules, widgets offscreen) and once under
# ThreadSanitizer (the modules without widgets, where the threads live), with
# a short run of every fuzz target in between.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
scripts/setup.sh --tests

export QT_QPA_PLATFORM=offscreen
jobs="$(nproc)"
status=0

echo "== AddressSanitizer + UBSan build"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
echo "== AddressSanitizer + UBSan tests"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --preset asan -j "$jobs" || status=1

echo "== Fuzz targets, briefly"
scripts/fuzz.sh 10 || status=1

echo "== ThreadSanitizer build"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs"
echo "== ThreadSanitizer tests"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --preset tsan -j "$jobs" || status=1

exit $status
