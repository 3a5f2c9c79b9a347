# Sourced by the scripts that run Windows executables under Wine. Wine keeps
# its state in a prefix folder; ours lives in the build folder, so nothing is
# written to the home folder and a clean clone starts from nothing.

WINE64=/usr/lib/wine/wine64
WINE32=/usr/lib/wine/wine
WINESERVER=/usr/lib/wine/wineserver

# wine_env_init PREFIX: sets up the environment and makes the prefix once
# (tens of seconds), before any build step runs an executable under Wine.
wine_env_init() {
  local launcher
  for launcher in "$WINE64" "$WINE32"; do
    if [ ! -x "$launcher" ]; then
      echo "wine: $launcher is missing; run: bash scripts/install-deps.sh cross" >&2
      return 1
    fi
  done
  export WINEPREFIX="$1"
  export WINEDEBUG=-all
  # No Mono or Gecko download prompts, no desktop menu entries.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  export WINEARCH=win64
  unset DISPLAY
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine: making the prefix $WINEPREFIX"
    "$WINE64" wineboot --init >/dev/null 2>&1 || true
    "$WINESERVER" -w
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      echo "wine: could not make the prefix $WINEPREFIX" >&2
      return 1
    fi
  fi
}

# wine_env_finish: waits for this prefix's Wine server to stop, so that no
# process outlives the script.
wine_env_finish() {
  "$WINESERVER" -w || true
}
