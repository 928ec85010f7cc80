#!/usr/bin/env bash
# A static Qt for Windows (MinGW-w64, posix threads), cross-built from Debian's own source
# package of exactly the host's Qt version, whose tools (moc, rcc, uic) the build uses.
# What the window needs only: Core, Gui, Widgets, Test, the windows and offscreen
# platform plugins and the styles.
#
# The result lies in a cache outside the work tree and is reused when complete; a fresh
# machine spends about half an hour of two cores on it. Runs at once take turns (a lock
# in the cache), and the Qt folder appears only complete, so a run cut short leaves none.
# Phases go to stderr, the Qt folder (for CMAKE_PREFIX_PATH) to stdout:
#   qt="$(scripts/windows-qt.sh)"
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
source scripts/common.sh

say() { echo "== $(date +%T) windows qt: $*" >&2; }

version="$(dpkg-query -W -f='${Version}' qt6-base-dev)"  # 6.4.2+dfsg-10
upstream="${version%%[+-]*}"                             # 6.4.2
# Absolute: the staging folder repeats the prefix's path below it.
cache="$(realpath -ms "${VEHIQUO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vehiquo}")"
prefix="$cache/qt-$upstream-mingw"
# Debian's repacked source leaves out the tablet header the Windows platform plugin
# includes, hence no tablet events. OpenGL stays: the plugin does not compile without it.
# Direct2D stays too: without it the plugin's DirectWrite font database is not built.
options=(
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=OFF
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF
  -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_tabletevent=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_icu=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF
  -DFEATURE_vulkan=OFF
)
# Written last, naming the source and the options it was built with: a build cut short
# leaves none, and a change of options builds anew.
stamp="$prefix/vehiquo-built-from"
built_from="qt6-base $version $(printf '%s\n' "${options[@]}" | sha256sum | cut -c1-16)"

# One run at a time builds, the others wait and then find its result. The lock goes with
# the process, however it ends.
mkdir -p "$cache"
exec 9>>"$cache/windows-qt.lock"
if ! flock -n 9; then
  say "waiting for another run building it"
  flock 9
fi

if [[ -f "$stamp" && "$(cat "$stamp")" == "$built_from" ]]; then
  say "cached in $prefix"
  echo "$prefix"
  exit 0
fi
started=$SECONDS

# Debian's source packages come from the mirrors this machine already uses: every
# binary source gets its source twin, named after nothing but what is configured here.
sources=/etc/apt/sources.list.d/vehiquo-deb-src.sources
if ! apt-get source --print-uris qt6-base="$version" >/dev/null 2>&1; then
  say "adding source entries for the configured mirrors"
  sudo=""
  [[ "$(id -u)" -ne 0 ]] && sudo="sudo"
  {
    for file in /etc/apt/sources.list.d/*.sources; do
      [[ "$file" == "$sources" ]] && continue
      # deb822 stanzas, each again for sources (a doubled deb-src one only makes apt warn).
      sed -E 's/^Types:.*$/Types: deb-src/' "$file"
      echo
    done
    # One-line entries, turned into stanzas of the same meaning.
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [[ -f "$file" ]] || continue
      { grep -E '^deb ' "$file" || true; } | while read -r _ uri suite components; do
        printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n\n' "$uri" "$suite" "$components"
      done
    done
  } | $sudo tee "$sources" >/dev/null
  $sudo apt-get update -qq
fi

# Built in a folder of its own and installed below a staging folder (DESTDIR) under the
# prefix's own path, so no file of it names anything but the prefix; renamed into place
# once complete. What a run cut short leaves here is cleared by the next.
work="$cache/qt-$upstream-work"
stage="$cache/qt-$upstream-stage"
rm -rf "$work" "$stage" "$prefix.old"
mkdir -p "$work"
trap 'rm -rf "$work" "$stage"' EXIT

say "fetching the source of qt6-base $version"
(cd "$work" && apt-get source -qq qt6-base="$version" >/dev/null 2>&1)
src="$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)"
[[ -f "$src/CMakeLists.txt" ]] || {
  echo "no Qt source in $work" >&2
  exit 1
}

say "configuring"
cmake -S "$src" -B "$work/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  "${options[@]}" >"$work/configure.log" 2>&1 || {
  tail -40 "$work/configure.log" >&2
  exit 1
}

say "building (about 1,100 steps)"
cmake --build "$work/build" -j"$jobs" >"$work/build.log" 2>&1 || {
  grep -B2 -A12 -m3 'FAILED' "$work/build.log" >&2 || tail -40 "$work/build.log" >&2
  exit 1
}
DESTDIR="$stage" cmake --install "$work/build" >/dev/null
echo "$built_from" >"$stage$stamp"

# An outdated Qt goes only once the new one is there to take its name.
if [[ -e "$prefix" ]]; then
  mv "$prefix" "$prefix.old"
fi
mv "$stage$prefix" "$prefix"
rm -rf "$prefix.old"
say "built in $(((SECONDS - started) / 60)) min into $prefix"
echo "$prefix"
