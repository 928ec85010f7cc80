#!/usr/bin/env bash
# Builds everything with sanitizers and warnings as errors, runs every test, then runs
# each fuzz target over its seed corpus, then the Windows build's tests under Wine.
# The sanitizer builds use -O1 -g1: they compile in about half the time of -O2 -g and
# still find what the sanitizers find.
set -euo pipefail
cd "$(dirname "$0")/.."

phase() { echo "== $(date +%T) $*"; }
phase "dependencies"
scripts/deps.sh
phase "build (sanitizers)"
cmake --preset ci
cmake --build --preset ci -j"$(nproc)"
# The Windows build compiles on one core while the tests below mostly wait on the disk;
# scripts/windows-test.sh then finds it built.
mkdir -p build
(cmake --preset mingw && cmake --build --preset mingw -j1) >build/mingw-build.log 2>&1 &
mingw_build=$!
phase "tests"
ctest --preset ci -j"$(nproc)"
phase "fuzz regression"
scripts/fuzz.sh regress
phase "Windows build under Wine"
if ! wait "$mingw_build"; then
  cat build/mingw-build.log
  exit 1
fi
scripts/windows-test.sh
phase "done"
