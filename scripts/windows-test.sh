#!/usr/bin/env bash
# The Windows build, tested under Wine: cross-compiles the core, vehiquo-cli and the core
# tests with MinGW-w64 (preset `mingw`), runs the tests in a fresh headless Wine prefix,
# reads the installer's registry value as `reg add` wrote it, and runs one CLI scenario
# whose game folder must come out byte for byte as the Linux build leaves it, and the CLI
# on a game folder its user may only read.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
source scripts/common.sh
build="$root/build/mingw"

scripts/deps.sh
configure_mingw
cmake --build --preset mingw -j"$jobs"

# The tests flush every file they write, hundreds of times per test; on a disk under
# Wine that is ten times slower than in memory, so their temporary folder is in memory
# where the machine has it.
temp=""
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  [[ -n "$temp" ]] && rm -rf "$temp"
}
trap cleanup EXIT

echo "== Wine prefix"
rm -rf "$build/wineprefix"
use_wine "$build/wineprefix"
# The window's tests run offscreen, where a static Windows Qt finds fonts only in
# QT_QPA_FONTDIR (without, every glyph is a box and no layout can be measured): Wine's own
# fonts, the stand-ins of Windows'. Wine hands no QT_ variable through, hence the registry.
"$wine" reg add 'HKCU\Environment' /v QT_QPA_FONTDIR /t REG_SZ /d "$(winpath /usr/share/wine/fonts)" /f >/dev/null
if [[ -d /dev/shm && -w /dev/shm ]]; then
  temp="$(mktemp -d /dev/shm/vehiquo-wine.XXXXXX)"
  for name in TEMP TMP; do
    "$wine" reg add 'HKCU\Environment' /v "$name" /t REG_SZ /d "$(winpath "$temp")" /f >/dev/null
  done
fi

status=0
run() {
  local name="$1"
  shift
  echo "== $name"
  if ! "$@"; then
    echo "!! $name failed" >&2
    status=1
  fi
}

# The suites at once: each spends most of its time waiting on the file system.
suites=(data_tests operations_tests cli_tests app_tests wizard_tests)
pids=()
for suite in "${suites[@]}"; do
  "$wine" "$build/tests/$suite.exe" --gtest_brief=1 >"$build/$suite.log" 2>&1 &
  pids+=($!)
done
for i in "${!suites[@]}"; do
  echo "== ${suites[$i]}.exe under Wine"
  suite_status=0
  wait "${pids[$i]}" || suite_status=$?
  cat "$build/${suites[$i]}.log"
  if [[ $suite_status -ne 0 ]]; then
    echo "!! ${suites[$i]}.exe failed" >&2
    status=1
  fi
done

# The installer's value, written as the 32-bit installer writes it (the 32-bit view is
# Wow6432Node on 64-bit Windows), with a decoy in the 64-bit view that must not be read.
# The expected bytes are those of tests/core/game/windows_test.cpp.
registry_test() {
  local kind="$1" log
  log="$(VEHIQUO_WINE_REGISTRY_TEST="$kind" "$wine" "$build/tests/data_tests.exe" \
    --gtest_filter="WindowsRegistry.*" 2>&1)" || {
    echo "$log"
    return 1
  }
  echo "$log" | grep -E '^\[  (PASSED|SKIPPED|FAILED) ' || true
  # Exactly one of the tests ran for each kind of value; the other one skips.
  echo "$log" | grep -q '^\[  PASSED  \] 1 test' || {
    echo "$log"
    return 1
  }
}
key32='HKLM\Software\Wow6432Node\Pellmark\Vantrel'
key64='HKLM\Software\Pellmark\Vantrel'
hex() { od -An -tx1 -v | tr -d ' \n'; }
installed="$(printf 'C:\\Spiele\\Rennen \xc4\\vantrel.exe\0x' | hex)"
decoy="$(printf 'D:\\Decoy\\\0' | hex)"
"$wine" reg add "$key64" /v idir /t REG_BINARY /d "$decoy" /f >/dev/null
"$wine" reg add "$key32" /v idir /t REG_BINARY /d "$installed" /f >/dev/null
run "registry: a binary value" registry_test binary
"$wine" reg add "$key32" /v idir /t REG_SZ /d 'C:\Games\Vantrel\' /f >/dev/null
run "registry: a string value" registry_test string

# One scenario through both builds of the CLI: make a demo folder, add a car from a
# manifest, remove it, add a manufacturer, list. The folders must end up identical.
scenario_folder="$build/scenario"
rm -rf "$scenario_folder"
mkdir -p "$scenario_folder/kitcar/models" "$scenario_folder/kitcar/maps"
kit="$scenario_folder/kitcar"
# model4ds TEXTURE...: a model file whose materials name these textures, one each: the
# flags and ten floats (44 bytes), the name; then one visual mesh as a real model goes on.
model4ds() {
  printf '4DS\0\x1d\0\0\0\0\0\0\0\0\0'
  printf "\\x$(printf %02x $#)\\0"
  local name
  for name in "$@"; do
    head -c 44 /dev/zero
    printf "\\x$(printf %02x ${#name})%s" "$name"
  done
  printf '\x01\0\x01'
}
model4ds KITROAD_RED.BMP KITROAD_TYRE.BMP KITROAD_GLASS.BMP >"$kit/models/kitroad_red.4ds"
model4ds KITROAD_BLUE.BMP KITROAD_TYRE.BMP KITROAD_GLASS.BMP >"$kit/models/kitroad_blue.4ds"
model4ds KITROAD_TYRE.BMP >"$kit/models/kitroad_wreck.4ds"
for file in maps/kitroad_red.bmp maps/kitroad_tyre.bmp maps/kitroad_blue.bmp maps/kitroad_glass.bmp preview.bmp; do
  if [ "$file" = preview.bmp ]; then printf 'BM' >"$kit/$file"; else : >"$kit/$file"; fi
  printf 'asset %s\n\0\xff' "$file" >>"$kit/$file"
done
cat >"$kit/car.json" <<'JSON'
{
  "name": "Kit Roadster",
  "model": "kitroad",
  "manufacturer": "Ulmella",
  "properties_of": "Ulmella Umber 46",
  "shadow_of": 1,
  "colours": [
    {"name": "Rot, glänzend", "model": "models/kitroad_red.4ds",
     "textures": ["maps/kitroad_red.bmp", "maps/kitroad_tyre.bmp"]},
    {"name": "Night blue", "model": "models/kitroad_blue.4ds", "textures": ["maps/kitroad_blue.bmp"]}
  ],
  "common_textures": ["maps/kitroad_glass.bmp"],
  "explosion": {"file": "models/kitroad_wreck.4ds"},
  "preview": {"file": "preview.bmp"},
  "drive": "all",
  "convertible": true,
  "exhaust": "flames",
  "car_data": ["1994", "2.0 l, 4 cylinders", "150 hp", "1050 kg", "215 km/h", ""]
}
JSON

# scenario GAME MANIFEST CLI...: the steps, with paths as that CLI's system writes them.
# (set -e does not reach into a function run as a condition, hence every `|| return`.)
scenario() {
  local game="$1" manifest="$2"
  shift 2
  "$@" make-demo "$game" >/dev/null || return
  "$@" add-car "$game" --manifest "$manifest" >/dev/null || return
  "$@" list cars "$game" | tr -d '\r' | grep -q '^.*Kit Roadster' || {
    echo "the added car is not listed" >&2
    return 1
  }
  "$@" remove-car "$game" --name 'Kit Roadster' >/dev/null || return
  "$@" add-manufacturer "$game" 'Société Vehiquo' >/dev/null || return
  "$@" list manufacturers "$game"
}

# The Linux CLI from the build the test command made.
linux_build="$(scripts/linux-build.sh vehiquo-cli)"

# A backup set names its run and time, and the install record each car's time, which
# differ between any two runs: those are compared apart from their values (and the
# record's hashes in the set with them), the rest byte for byte.
set_times_aside() {
  local folder="$1" record
  sed -i -E -e 's/^(run|made)\t.*/\1\t<this run>/' \
    -e 's/^([a-z]+\ttables\/vehiquo\.vqi)\t.*/\1\t<its hashes>/' "$folder/tables/vehiquo.vqb" || return
  while IFS= read -r -d '' record; do
    sed -i -E 's/^(car\t[^\t]*)\t.*/\1\t<its time>/' "$record" || return
  done < <(find "$folder" -name vehiquo.vqi -print0)
}

compare_scenario() {
  scenario "$scenario_folder/linux" "$kit/car.json" "$linux_build/src/cli/vehiquo-cli" \
    >"$scenario_folder/linux.txt" || return
  # Backslash paths, as a Windows user types them.
  scenario "$(winpath "$scenario_folder/windows")" "$(winpath "$kit/car.json")" \
    "$wine" "$build/src/cli/vehiquo-cli.exe" >"$scenario_folder/windows.txt" || return
  local side
  for side in linux windows; do
    set_times_aside "$scenario_folder/$side" || return
  done
  diff -r "$scenario_folder/linux" "$scenario_folder/windows" || return
  # Console output differs only in its line ends.
  diff "$scenario_folder/linux.txt" <(tr -d '\r' <"$scenario_folder/windows.txt") || return
  echo "game folders identical, $(find "$scenario_folder/linux" -type f | wc -l) files"
}
run "CLI scenario, Linux and Windows builds" compare_scenario

# The same CLI on a game folder its user may only read: a game under Program Files run
# without administrator rights.
run "CLI on a game folder its user may only read" \
  scripts/windows-readonly-test.sh "$build/src/cli/vehiquo-cli.exe" "$linux_build/src/cli/vehiquo-cli"

# The window itself, as a player starts it: vehiquo.exe under Wine on a virtual screen,
# proposing the demo folder the game's registry value names (as the installer writes it),
# loaded with Alt+L; the scenario's car opened through File › Open car… and Wine's own file
# dialog, added, found and deleted from the keyboard; then German and French. Each step
# must change the screen, and the folder must end up byte for byte as the Linux command
# line leaves a twin. The screenshots (build/mingw/window-*.png) are there to be looked at.
window_smoke() {
  local display=":$((90 + RANDOM % 100))" xvfb window_pid window="" demo="$build/window-demo" failed=0
  local twin="$build/window-twin"
  Xvfb "$display" -screen 0 1280x900x24 >/dev/null 2>&1 &
  xvfb=$!
  rm -rf "$demo" "$twin" "$build"/window-*.png
  "$wine" "$build/src/cli/vehiquo-cli.exe" make-demo "$(winpath "$demo")" >/dev/null || failed=1
  "$wine" reg delete "$key64" /f >/dev/null 2>&1 || true
  "$wine" reg add "$key32" /v idir /t REG_BINARY /f \
    /d "$(printf '%s\\vantrel.exe\0' "$(winpath "$demo")" | hex)" >/dev/null || failed=1
  # Wine's desktop takes its display from the first program of a session: a fresh one.
  "$wineserver" -k 2>/dev/null || true
  DISPLAY="$display" "$wine" "$build/src/app/vehiquo.exe" >"$build/window.log" 2>&1 &
  window_pid=$!
  for _ in $(seq 60); do
    window="$(DISPLAY="$display" xdotool search --onlyvisible --name '^Vehiquo' 2>/dev/null | head -n 1)" && [[ -n "$window" ]] && break
    sleep 1
  done
  xdo() { DISPLAY="$display" xdotool "$@" 2>/dev/null; }
  # step NAME ACTION...: does it, then the screen must differ from the one before.
  local before="" shot
  step() {
    local name="$1"
    shift
    "$@" || true
    sleep 3
    shot="$build/window-$name.png"
    DISPLAY="$display" import -window root "$shot"
    if [[ -n "$before" ]] && cmp -s "$before" "$shot"; then
      echo "vehiquo.exe: nothing changed on $name" >&2
      failed=1
    fi
    before="$shot"
  }
  if [[ -z "$window" ]]; then
    echo "vehiquo.exe showed no window" >&2
    failed=1
  else
    # The menu and the language buttons, where the window puts them (its layout is fixed).
    local X Y
    eval "$(DISPLAY="$display" xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y)=')"
    # Wine's file dialog starts in its name field.
    open_car() {
      xdo mousemove $((X + 17)) $((Y + 11)) click 1
      sleep 1
      xdo key Down Return
      sleep 3
      xdo type --delay 20 "$(winpath "$kit/car.json")"
      xdo key Return
    }
    # The search field has the focus in that mode, and Enter in it finds; the question's
    # default is No.
    find_and_delete() {
      xdo type --delay 20 'Kit Roadster'
      xdo key Return
      sleep 1
      xdo key alt+c
    }
    step 1-start true
    step 2-loaded-english xdo key --window "$window" alt+l
    step 3-opened-car open_car
    step 4-added xdo key alt+c
    step 5-delete-mode xdo key Return alt+d
    step 6-delete-question find_and_delete
    step 7-deleted xdo key shift+Tab space
    step 8-german xdo key Return mousemove $((X + 24)) $((Y + 53)) click 1
    step 9-french xdo mousemove $((X + 24)) $((Y + 91)) click 1
    kill -0 "$window_pid" 2>/dev/null || {
      echo "vehiquo.exe ended by itself" >&2
      failed=1
    }
  fi
  kill "$window_pid" 2>/dev/null || true
  "$wineserver" -k 2>/dev/null || true
  wait "$window_pid" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true

  # The same through the Linux command line; backup sets and install records compared apart
  # from their names and times, as in the scenario.
  local cli="$linux_build/src/cli/vehiquo-cli" side
  { "$cli" make-demo "$twin" && "$cli" add-car "$twin" --manifest "$kit/car.json" &&
    "$cli" remove-car "$twin" --name 'Kit Roadster'; } >/dev/null || failed=1
  for side in "$demo" "$twin"; do
    set_times_aside "$side" || failed=1
    mv "$side"/tables/vehiquo-backup/* "$side/tables/vehiquo-backup/this-run" || failed=1
  done
  if diff -r "$twin" "$demo"; then
    echo "vehiquo.exe left the folder as the Linux command line does, $(find "$demo" -type f | wc -l) files"
  else
    echo "vehiquo.exe left the folder otherwise than the Linux command line" >&2
    failed=1
  fi
  return "$failed"
}
run "vehiquo.exe on a virtual screen" window_smoke

exit "$status"
