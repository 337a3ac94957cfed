#!/usr/bin/env bash
# Renders every page and overlay of the window at 1280 x 720 into docs/screens.
#   scripts/render-screens.sh [name ...]   (names such as eq, band_editor: only those)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
cmake --preset dev >/dev/null
cmake --build --preset dev -j 6 --target window_screens
mkdir -p docs/screens
QT_QPA_PLATFORM=offscreen build/dev/tests/editor/window_screens docs/screens "$@"
