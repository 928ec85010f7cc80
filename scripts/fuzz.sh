#!/usr/bin/env bash
# Builds the libFuzzer targets (preset `fuzz`, clang) and runs them.
#   scripts/fuzz.sh regress          every target once over its seed corpus (fast)
#   scripts/fuzz.sh long [seconds]   every target for that long (default 300 s each)
#   scripts/fuzz.sh long 600 fuzz_model   only the targets named after the seconds
# Findings (crash-*, leak-*, timeout-* files) land in build/fuzz/findings/<target>/.
set -euo pipefail

mode="${1:-regress}"
seconds="${2:-300}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/fuzz"
mapfile -t targets < <(grep '^fuzz_' "$root/fuzz/targets.txt")
if (($# > 2)); then
  for named in "${@:3}"; do
    [[ " ${targets[*]} " == *" $named "* ]] || { echo "no fuzz target $named" >&2; exit 2; }
  done
  targets=("${@:3}")
fi

case "$mode" in
  regress | long) ;;
  *)
    echo "usage: $0 regress | long [seconds] [target...]" >&2
    exit 2
    ;;
esac

cd "$root"
source scripts/common.sh
cmake --preset fuzz >/dev/null
cmake --build "$build" -j"$jobs" --target "${targets[@]}" fuzz_seeds

seeds="$build/seeds"
rm -rf "$seeds"
"$build/fuzz/fuzz_seeds" "$seeds"

status=0
for target in "${targets[@]}"; do
  findings="$build/findings/$target"
  mkdir -p "$findings"
  if [[ "$mode" == regress ]]; then
    echo "== $target: seed corpus"
    args=("$seeds/$target" -runs=0)
    # Inputs that once found a fault stay in the regression run.
    [[ -d "$root/fuzz/regressions/$target" ]] && args=("$root/fuzz/regressions/$target" "${args[@]}")
  else
    # A working corpus of its own, so the seeds stay as generated.
    corpus="$build/corpus/$target"
    mkdir -p "$corpus"
    echo "== $target: ${seconds} s"
    args=("$corpus" "$seeds/$target" -max_total_time="$seconds" -print_final_stats=1)
  fi
  if ! "$build/fuzz/$target" "${args[@]}" -artifact_prefix="$findings/" 2>"$build/$target.log"; then
    echo "!! $target reported a finding; see $build/$target.log and $findings/" >&2
    tail -n 40 "$build/$target.log" >&2
    status=1
  else
    grep -E '^(Done|stat::number_of_executed_units|#[0-9]+ +DONE)' "$build/$target.log" || true
  fi
done
exit "$status"
