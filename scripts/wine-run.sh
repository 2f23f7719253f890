#!/usr/bin/env bash
# Runs a Windows program under Wine (64-bit), quietly and in Varnelo's own
# Wine prefix; the test runner uses it as the emulator of the Windows build.
export WINEPREFIX=${WINEPREFIX:-${VARNELO_CACHE:-$HOME/.cache/varnelo}/wine}
export WINEDEBUG=${WINEDEBUG:--all}
# No downloads of Mono or Gecko, no menu entries in the host's desktop.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
# Wine keeps variables that start with QT_ from Windows programs: Qt's
# platform (offscreen for the tests) and the folder of its fonts there go
# through the prefix's user environment instead, and are taken away again for
# a program on a display.
for name in QT_QPA_PLATFORM QT_QPA_FONTDIR; do
  value=${!name:-}
  case $value in /*) value=Z:${value//\//\\} ;; esac
  if [ -n "$value" ]; then
    "$wine" reg add 'HKCU\Environment' /v "$name" /d "$value" /f >/dev/null 2>&1
  else
    "$wine" reg delete 'HKCU\Environment' /v "$name" /f >/dev/null 2>&1 || true
  fi
done
case $(basename "${1:-}") in
tst_*.exe)
  # Qt Test's log does not reach a pipe under Wine; it goes through a file.
  log=$(mktemp --suffix=.txt)
  "$wine" "$@" -o "Z:$log,txt"
  status=$?
  cat "$log"
  rm -f "$log"
  exit $status ;;
*)
  exec "$wine" "$@" ;;
esac
