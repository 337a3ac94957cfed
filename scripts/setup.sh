#!/usr/bin/env bash
# Installs what the editor needs from Debian 12 packages and the udev rule for the unit.
# Safe to run again: it only installs what is missing.
# Usage: scripts/setup.sh [--tests]   (--tests: also what the tests, benchmarks and fuzz targets need)
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev libxkbcommon-dev
  qt6-charts-dev qt6-connectivity-dev
  libhidapi-dev libfftw3-dev libsndfile1-dev libsoxr-dev
  fonts-roboto udev
)

# The test frameworks, clang with its sanitizer runtime for the fuzz targets, and
# the locales that the comma-locale tests run under.
with_tests=0
[ "${1:-}" = "--tests" ] && with_tests=1
if [ "$with_tests" -eq 1 ]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev locales)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  # apt and dpkg talk a lot; their log is shown only when they fail.
  log="$(mktemp)"
  if ! { $SUDO apt-get update -qq &&
         $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"; } \
       >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    echo "setup.sh: installing the packages failed (apt's log above)" >&2
    exit 1
  fi
  rm -f "$log"
fi

# The unit's hidraw node is root-only by default; the rule hands it to the logged-in player.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
rule_src="$here/resources/udev/70-blumo-ir.rules"
rule_dst="/etc/udev/rules.d/70-blumo-ir.rules"
if ! cmp -s "$rule_src" "$rule_dst" 2>/dev/null; then
  $SUDO install -D -m 0644 "$rule_src" "$rule_dst"
  # No udev daemon in containers and CI; the rule takes effect on the next plug-in anyway.
  $SUDO udevadm control --reload-rules >/dev/null 2>&1 || true
fi

# A comma desktop for the tests that type and read numbers under one (a German
# keypad's decimal key gives a comma): generated once, kept afterwards.
if [ "$with_tests" -eq 1 ] && ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
  if [ -f /etc/locale.gen ] && grep -q '^# *de_DE.UTF-8 UTF-8' /etc/locale.gen; then
    $SUDO sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif ! grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen >/dev/null
fi
