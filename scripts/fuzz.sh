#!/usr/bin/env bash
# Builds the libFuzzer targets (clang) and runs each one briefly, starting from
# its seed inputs in fuzz/corpus/<target>; new finds go to a scratch corpus.
# Usage: scripts/fuzz.sh [seconds per target, default 15]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
seconds="${1:-15}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
for target in $(find build/fuzz/fuzz -maxdepth 1 -type f -executable | sort); do
  name="$(basename "$target")"
  mkdir -p "$work/$name"
  seeds="$here/fuzz/corpus/$name"
  if [ ! -d "$seeds" ]; then
    echo "fuzz.sh: $name has no seed inputs in fuzz/corpus/$name" >&2
    status=1
    seeds=""
  fi
  echo "== fuzz $name (${seconds}s)"
  # A crash leaves its input in the working folder and fails the run.
  if ! (cd "$work" && "$here/$target" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$work/$name-" "$work/$name" ${seeds:+"$seeds"} 2>"$work/$name.log"); then
    tail -40 "$work/$name.log"
    status=1
  else
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$work/$name.log" || true
  fi
done
exit $status
