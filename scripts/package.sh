#!/usr/bin/env bash
# Builds the packages a player installs, into build/packages/:
#   vehiquo_<version>_<arch>.deb           the window and vehiquo-cli for Debian, from the
#                                          Release build in build/release
#   vehiquo-<version>-windows-x64.zip      vehiquo.exe and vehiquo-cli.exe for Windows, from the MinGW
#                                          build in build/mingw (scripts/windows-test.sh's)
# Only the programs are built for them, no tests; scripts/package-test.sh checks them.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
source scripts/common.sh
out="$root/build/packages"

scripts/deps.sh
# Only this run's packages, so each name matches one file.
rm -rf "$out"
mkdir -p "$out"

echo "== Debian package"
cmake --preset release >/dev/null
cmake --build build/release -j"$jobs" --target vehiquo vehiquo-cli vehiquo-man vehiquo-changelog
(cd build/release && cpack -G DEB -D CPACK_OUTPUT_FILE_PREFIX="$out" >/dev/null)

echo "== Windows zip"
configure_mingw
cmake --build build/mingw -j"$jobs" --target vehiquo vehiquo-cli
(cd build/mingw && cpack -G ZIP -D CPACK_OUTPUT_FILE_PREFIX="$out" >/dev/null)

ls -l "$out"
