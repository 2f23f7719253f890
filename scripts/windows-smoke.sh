#!/usr/bin/env bash
# Starts the Windows build's varnelo.exe under Wine on a virtual display with
# a sample file and reads its window title back: the program starts, finds its
# DLLs and plugins, and opens the file. Prints the seconds until the title shows.
# Usage: windows-smoke.sh PROGRAM_DIR STI_FILE
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$(readlink -f "$1")
file=$(readlink -f "$2")
wine=$PWD/scripts/wine-run.sh
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$program" 2>/dev/null; kill "$xvfb" 2>/dev/null; wait 2>/dev/null || true' EXIT
export DISPLAY=$display
sleep 1
start=$(date +%s%N)
# The settings stay out of the program's folder.
VARNELO_INI="Z:$(mktemp -u)" "$wine" "$dir/varnelo.exe" "Z:$file" >/dev/null 2>&1 &
program=$!
want="Varnelo: $(basename "$file")"
for _ in $(seq 1 120); do
  if xwininfo -root -tree 2>/dev/null | grep -qF "$want"; then
    echo "windows smoke: \"$want\" shown after $((($(date +%s%N) - start) / 1000000)) ms"
    exit 0
  fi
  sleep 0.5
done
echo "windows smoke: no window titled \"$want\" within 60 s" >&2
xwininfo -root -tree 2>/dev/null | grep '"' | head -n 20 >&2
exit 1
