#!/usr/bin/env bash
# The Windows build of vehiquo-cli under Wine on a game folder its user may only read, as
# a game under Program Files is for a player without administrator rights: every reading
# command answers, every changing command refuses naming the folder, and the folder keeps
# every byte. Root writes anywhere, and Wine reaches files as the Unix user it runs as, so
# as root the folder is root's and Wine runs as nobody, in a prefix of nobody's own (Wine
# refuses a prefix of another user); any other user gets the folder with its write
# permissions taken away.
#   scripts/windows-readonly-test.sh CLI.EXE LINUX-CLI
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
cli_exe="$(realpath "$1")"
linux_cli="$(realpath "$2")"

base="$(mktemp -d "${VEHIQUO_READONLY_BASE:-/tmp}/vehiquo-readonly.XXXXXX")"
cleanup() {
  chmod -R u+w "$base" 2>/dev/null || true
  rm -rf "$base"
}
trap cleanup EXIT
chmod 755 "$base"
"$linux_cli" make-demo "$base/game" --cars 4 --vehicles 5 --texts 1 --manufacturers 3 >/dev/null
cp -r "$base/game" "$base/before"
cp "$cli_exe" "$base/vehiquo-cli.exe"
mkdir "$base/home"

as_reader=()
if [[ "$(id -u)" == 0 ]]; then
  command -v setpriv >/dev/null || { echo "setpriv is missing to run Wine as nobody" >&2; exit 1; }
  chmod -R a+rX "$base/game" "$base/vehiquo-cli.exe"
  chown nobody "$base/home"
  as_reader=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups --)
else
  chmod -R a-w "$base/game"
fi
prefix="$base/home/wine"
wine_as_reader() {
  "${as_reader[@]}" env HOME="$base/home" WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    WINEARCH=win64 DISPLAY= "$wine" "$@"
}
wine_as_reader wineboot --init >/dev/null 2>&1
"${as_reader[@]}" env WINEPREFIX="$prefix" "$wineserver" -w

game="$(winpath "$base/game")"
kit="$(winpath "$base/home/kit")"
failed=0
expect() {
  local code="$1" says="$2"
  shift 2
  local out status=0
  out="$(wine_as_reader "$base/vehiquo-cli.exe" "$@" 2>&1)" || status=$?
  if [[ "$status" != "$code" || "$out" != *"$says"* ]]; then
    echo "!! vehiquo-cli $* gave $status, not $code with \"$says\":" >&2
    echo "$out" >&2
    failed=1
  fi
}
refused="this user may not write to the folder, so the game cannot be changed; run Vehiquo as administrator, or keep the game in a folder of your own"
expect 0 "Cars:" info "$game"
expect 0 "No." list cars "$game"
expect 0 "2 " find "$game" 2 --number
expect 0 "no damage" check "$game"
expect 0 "Exported car 1" export-car "$game" --number 1 "$kit"
expect 0 "material" model-textures "$(winpath "$base/game/models/shadow_1.4ds")" --game "$game"
expect 1 "$refused" add-car "$game" --manifest "$kit\\car.json"
expect 1 "$refused" remove-car "$game" --number 2 --dry-run
expect 1 "$refused" add-manufacturer "$game" "Reader Motors"
expect 1 "$refused" restore-backup "$game"
expect 1 "$refused" recover "$game"
"${as_reader[@]}" env WINEPREFIX="$prefix" "$wineserver" -k 2>/dev/null || true
if ! diff -r "$base/before" "$base/game"; then
  echo "!! the folder changed" >&2
  failed=1
fi
[[ "$failed" == 0 ]] && echo "every reading command answered, every change was refused, the folder is as it was"
exit "$failed"
