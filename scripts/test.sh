#!/usr/bin/env bash
# Builds everything with sanitizers and warnings as errors, runs every test (the fuzz
# targets' seed corpus and kept findings among them), builds the libFuzzer targets with
# clang and runs each over the same inputs, then the Windows build's tests under Wine,
# then makes the packages (reusing the Windows build) and checks them installed.
# The sanitizer builds use -O1 -g1: they compile in about half the time of -O2 -g and
# still find what the sanitizers find.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

phase() { echo "== $(date +%T) $*"; }
phase "dependencies"
scripts/deps.sh
phase "build (sanitizers)"
cmake --preset ci
cmake --build --preset ci -j"$jobs"
phase "tests"
# The tests flush every file they write, thousands of times in all: in memory that costs
# nothing, on a machine's disk it can cost most of the phase.
tests_temp=""
if [[ -d /dev/shm && -w /dev/shm ]]; then
  tests_temp="$(mktemp -d /dev/shm/vehiquo-tests.XXXXXX)"
  trap 'rm -rf "$tests_temp"' EXIT
fi
TMPDIR="${tests_temp:-${TMPDIR:-/tmp}}" ctest --preset ci -j"$jobs"
# Only clang builds the libFuzzer targets, which the replay above (GCC) does not: built
# and run here, their build cannot break unseen. The fuzz targets and what they link only.
phase "fuzz targets (clang)"
scripts/fuzz.sh regress
phase "Windows build under Wine"
scripts/windows-test.sh
phase "packages"
scripts/package.sh
scripts/package-test.sh
phase "done"
