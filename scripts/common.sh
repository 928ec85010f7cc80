# Sourced by the other scripts: what they share.

# How many compile and test jobs run at once: the machine's cores, or VEHIQUO_JOBS.
jobs="${VEHIQUO_JOBS:-$(nproc)}"

# Wine. Debian's wine64 package keeps its loader out of PATH.
wine="$(command -v wine64 || true)"
[[ -n "$wine" ]] || wine=/usr/lib/wine/wine64
wineserver="$(command -v wineserver || true)"
[[ -n "$wineserver" ]] || wineserver=/usr/lib/wine/wineserver

# Headless Wine in the prefix $1, made when it is not there yet (ten seconds).
use_wine() {
  export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64 DISPLAY=
  if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    "$wine" wineboot --init >/dev/null 2>&1
    "$wineserver" -w
  fi
}

# The Windows path of a folder here, through Wine's Z: drive.
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# Configures the MinGW build (build/mingw) with the window, on the Windows Qt that
# scripts/windows-qt.sh builds once into a cache (half an hour of two cores on a fresh
# machine, seconds after that).
configure_mingw() {
  local qt
  qt="$(scripts/windows-qt.sh)"
  cmake --preset mingw -DVEHIQUO_BUILD_GUI=ON -DVEHIQUO_WINDOWS_QT="$qt" >/dev/null
}
