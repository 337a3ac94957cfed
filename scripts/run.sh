#!/usr/bin/env bash
# Sets up the machine, builds the editor and starts it.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target irremote
exec build/release/src/app/irremote "$@"
