#!/usr/bin/env bash
# Checks the packages scripts/package.sh left in build/packages/, as a player gets them:
# - the .deb installs on this machine (through sudo when not root; removed afterwards
#   unless it was installed before) with its dependencies and nothing it only recommends;
# - the installed vehiquo-cli prints the version, the menu entry is valid and its program
#   and icons are there, and so is the man page;
# - the installed window's Help menu opens the installed help in every language (the app
#   tests, offscreen, given the installed program), and the installed window starts on a
#   demo folder under Xvfb and stays up;
# - the zip's vehiquo-cli.exe runs under Wine: its version, and the cars of the demo
#   folder as the Linux program lists them.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
source scripts/common.sh
packages="$root/build/packages"

shopt -s nullglob
debs=("$packages"/vehiquo_*.deb)
zips=("$packages"/vehiquo-*-windows-x64.zip)
shopt -u nullglob
if [[ ${#debs[@]} -ne 1 || ${#zips[@]} -ne 1 ]]; then
  echo "build/packages/ should hold one .deb and one zip: run scripts/package.sh" >&2
  exit 1
fi
deb="${debs[0]}"
zip="${zips[0]}"

sudo=""
[[ "$(id -u)" -ne 0 ]] && sudo="sudo"

work="$(mktemp -d)"
# The prefix scripts/windows-test.sh made, when there is one: a new one takes ten seconds,
# and the statically linked program needs nothing that a new one would lack.
wineprefix="$root/build/mingw/wineprefix"
[[ -f "$wineprefix/system.reg" ]] || wineprefix="$work/wineprefix"
installed_before=0
dpkg-query -W -f='${Status}' vehiquo 2>/dev/null | grep -q "install ok installed" && installed_before=1
window_pid=""
xvfb_pid=""
cleanup() {
  [[ -n "$window_pid" ]] && kill "$window_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  WINEPREFIX="$wineprefix" "$wineserver" -k 2>/dev/null
  rm -rf "$work"
  if [[ $installed_before -eq 0 ]]; then
    DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -y -qq vehiquo >/dev/null 2>&1
  fi
  return 0
}
trap cleanup EXIT

fail() {
  echo "!! $*" >&2
  exit 1
}

echo "== install $(basename "$deb")"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends --reinstall "$deb" \
  >"$work/apt.log" 2>&1 || {
  cat "$work/apt.log"
  fail "the package does not install"
}

echo "== installed files"
# The version the build was made with, as CMake has it.
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$root/build/release/CMakeCache.txt")"
shown="$(/usr/bin/vehiquo-cli --version)"
[[ "$shown" =~ ^vehiquo-cli\ ${version//./\\.}( |$) ]] || fail "installed vehiquo-cli --version: $shown"
echo "$shown"
# The window prints its own without a display.
window_shown="$(env -u DISPLAY QT_QPA_PLATFORM= /usr/bin/vehiquo --version)"
[[ "$window_shown" == "Vehiquo ${shown#vehiquo-cli }" ]] || fail "installed vehiquo --version: $window_shown"
echo "$window_shown"
desktop-file-validate /usr/share/applications/vehiquo.desktop || fail "the menu entry does not validate"
grep -qx 'Exec=vehiquo' /usr/share/applications/vehiquo.desktop || fail "the menu entry runs something else"
grep -qx 'Icon=vehiquo' /usr/share/applications/vehiquo.desktop || fail "the menu entry shows another icon"
for file in /usr/share/icons/hicolor/scalable/apps/vehiquo.svg /usr/share/icons/hicolor/256x256/apps/vehiquo.png \
  /usr/share/man/man1/vehiquo-cli.1.gz /usr/share/vehiquo/help/vqh_{de,en,fr}_help.html; do
  [[ -s "$file" ]] || fail "$file is missing"
done
for page in /usr/share/man/man1/vehiquo-cli.1.gz /usr/share/man/man1/vehiquo.1.gz /usr/share/man/man5/vehiquo-manifest.5.gz; do
  zcat "$page" | grep -q "^\.TH VEHIQUO.*\"${shown#vehiquo-cli }\"" || fail "$page is not that of this version"
done
# What a player reads of them: no warning from the formatter, and the sections asked of them.
for page in vehiquo-cli vehiquo vehiquo-manifest; do
  MANWIDTH=80 man --warnings "$page" >"$work/$page.txt" 2>"$work/man.log" || fail "man $page fails"
  [[ ! -s "$work/man.log" ]] || fail "man $page warns: $(cat "$work/man.log")"
done
man_text="$(cat "$work/vehiquo-cli.txt")"
for section in EXAMPLES "EXIT STATUS" "SEE ALSO"; do
  grep -q "^$section" <<<"$man_text" || fail "man vehiquo-cli has no $section"
done
[[ -s /usr/share/doc/vehiquo/copyright ]] || fail "the package has no copyright file"
grep -q "^License: Expat" /usr/share/doc/vehiquo/copyright || fail "the copyright file names no MIT (Expat) licence"

echo "== lintian and the software centres' metadata"
# Errors and warnings fail; lintian's pedantic and informational tags are matters of taste.
lintian --fail-on error,warning "$deb" ||
  fail "lintian finds fault with the package"
appstreamcli validate --no-net /usr/share/metainfo/invalid.vehiquo.vehiquo.metainfo.xml ||
  fail "the software centres' metadata does not validate"

demo="$work/demo"
/usr/bin/vehiquo-cli make-demo "$demo" >/dev/null

echo "== the installed window's Help"
# The app tests of the build the test command made.
app_build="$(scripts/linux-build.sh app_tests)"
log="$(VEHIQUO_INSTALLED_PROGRAM=/usr/bin/vehiquo QT_QPA_PLATFORM=offscreen \
  "$app_build/tests/app_tests" --gtest_filter='HelpFolder.InstalledWindowOpensItsHelp' 2>&1)" || {
  echo "$log"
  fail "the installed window does not open its help"
}
# It skips when not given the program: it must have run.
grep -q '^\[  PASSED  \] 1 test' <<<"$log" || {
  echo "$log"
  fail "the help test did not run"
}
echo "opens /usr/share/vehiquo/help/vqh_{de,en,fr}_help.html"

echo "== the installed window under Xvfb"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s "$work/display" ]] && break
  sleep 0.1
done
[[ -s "$work/display" ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
display="$(cat "$work/display")"
export DISPLAY=":$display"
/usr/bin/vehiquo "$demo" >"$work/window.log" 2>&1 &
window_pid=$!
title="Vehiquo ${shown#vehiquo-cli }"
timeout 30 xdotool search --sync --onlyvisible --name "^$title\$" >/dev/null ||
  fail "no window \"$title\": $(cat "$work/window.log")"
sleep 2
kill -0 "$window_pid" 2>/dev/null || fail "the window ended: $(cat "$work/window.log")"
echo "\"$title\" is up on $DISPLAY"
kill "$window_pid"
window_pid=""
unset DISPLAY

echo "== $(basename "$zip") under Wine"
use_wine "$wineprefix"
mkdir "$work/zip"
(cd "$work/zip" && cmake -E tar xf "$zip")
exe="$(echo "$work"/zip/*/vehiquo-cli.exe)"
[[ -f "$exe" ]] || fail "no vehiquo-cli.exe in the zip"
for file in vehiquo.exe README.txt LICENSE.txt help/vqh_de_help.html help/vqh_en_help.html help/vqh_fr_help.html; do
  [[ -s "$(dirname "$exe")/$file" ]] || fail "$file is missing in the zip"
done
exe_shown="$("$wine" "$exe" --version | tr -d '\r')"
[[ "$exe_shown" == "$shown" ]] || fail "vehiquo-cli.exe --version: $exe_shown"
echo "$exe_shown"
diff <(/usr/bin/vehiquo-cli list cars "$demo") \
  <("$wine" "$exe" list cars "Z:${demo//\//\\}" | tr -d '\r') || fail "vehiquo-cli.exe lists other cars"
echo "vehiquo-cli.exe list cars: $(/usr/bin/vehiquo-cli list cars "$demo" | wc -l) lines, as on Linux"
