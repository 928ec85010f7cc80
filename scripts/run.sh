#!/usr/bin/env bash
# Builds the program and starts its window on a generated demo game folder.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

scripts/deps.sh
cmake --preset release
cmake --build --preset release -j"$jobs"
demo="build/demo-game"
[ -f "$demo/tables/version.txt" ] || build/release/src/cli/vehiquo-cli make-demo "$demo"
exec build/release/src/app/vehiquo "$demo"
