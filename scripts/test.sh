#!/usr/bin/env bash
# Builds everything with sanitizers and warnings as errors, runs every test, then runs
# each fuzz target over its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake --preset ci
cmake --build --preset ci -j"$(nproc)"
ctest --preset ci -j"$(nproc)"
scripts/fuzz.sh regress
scripts/windows-test.sh
