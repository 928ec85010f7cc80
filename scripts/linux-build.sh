#!/usr/bin/env bash
# Builds targets in the Linux build the test command made (build/ci) or, without one, in
# build/dev (configured when missing), and prints that build's folder:
#   build="$(scripts/linux-build.sh vehiquo-cli)"
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
source scripts/common.sh

build=""
for preset in ci dev; do
  if [[ -f "$root/build/$preset/CMakeCache.txt" ]]; then
    build="$root/build/$preset"
    break
  fi
done
if [[ -z "$build" ]]; then
  cmake --preset dev >/dev/null
  build="$root/build/dev"
fi
cmake --build "$build" -j"$jobs" --target "$@" >&2
echo "$build"
