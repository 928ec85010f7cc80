#!/usr/bin/env bash
# Builds the program and starts it on a generated demo game folder.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake --preset release
cmake --build --preset release -j"$(nproc)"
demo="build/demo-game"
[ -f "$demo/tables/version.txt" ] || build/release/src/cli/vehiquo-cli make-demo "$demo"
build/release/src/cli/vehiquo-cli info "$demo"
