#!/usr/bin/env bash
# Builds Release and runs the benchmarks, the core's and then the window's; arguments go
# to Google Benchmark in both, e.g.
#   scripts/bench.sh --benchmark_filter='BM_(Load|RemoveCar|PeakMemory.*|WindowLoad)/100'
# The build goes to build/bench. Each ratio compares a command with the raw work of the
# same kind, measured in the same iterations (see bench/ratios_bench.cpp); each action of
# the window reads beside the core's load of the same folder (bench/window_bench.cpp).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEHIQUO_BUILD_BENCH=ON \
  -DVEHIQUO_BUILD_GUI=ON -DVEHIQUO_BUILD_TESTS=OFF >/dev/null
cmake --build build/bench --target vehiquo_bench vehiquo_window_bench -j"$jobs"
build/bench/bench/vehiquo_bench "$@"
exec build/bench/bench/vehiquo_window_bench "$@"
