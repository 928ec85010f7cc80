#!/usr/bin/env bash
# Installs the Debian packages the project builds with; through sudo when not root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libcli11-dev
  qt6-base-dev qt6-translations-l10n
  clang libclang-rt-dev
  g++-mingw-w64-x86-64 wine64 googletest fonts-wine
  dpkg-dev desktop-file-utils lintian appstream man-db xvfb xdotool imagemagick  # the packages and the windows: made, then checked
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
