#!/usr/bin/env bash
# Installs the Debian packages the project needs; skips what is already there.
#   scripts/deps.sh            what the build, the tests and the project's tools need
#   scripts/deps.sh --package  that and the tools that build and check the Debian package
set -euo pipefail
cd "$(dirname "$0")/.."

# What the game builds and its tests run with is written once, as the Debian package's
# Build-Depends; debhelper itself comes with the packaging tools.
mapfile -t BUILD_PACKAGES < <(
  sed -n '/^Build-Depends:/,/^[^ ]/{s/^Build-Depends://;/^[^ ]/d;p}' debian/control |
    tr ',' '\n' | sed -e 's/[[(<].*//' -e 's/|.*//' -e 's/:any//' -e 's/[[:space:]]//g' |
    grep -v -e '^$' -e '^debhelper-compat$')

# The developers' tools besides: the compiler set, the sound and plot tools, the fuzzers' clang,
# the window tests' X server and pointer, and the QR code test's reader.
TOOL_PACKAGES=(
  build-essential
  sox libsox-fmt-all
  python3-matplotlib
  clang-14 libclang-rt-14-dev
  xvfb xdotool
  zbar-tools
)
PACKAGING_PACKAGES=(debhelper devscripts lintian appstream desktop-file-utils fakeroot dpkg-dev debootstrap)

PACKAGES=("${BUILD_PACKAGES[@]}" "${TOOL_PACKAGES[@]}")
case "${1:-}" in
  "") ;;
  --package) PACKAGES+=("${PACKAGING_PACKAGES[@]}") ;;
  *) echo "usage: scripts/deps.sh [--package]" >&2; exit 2 ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
