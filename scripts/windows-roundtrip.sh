#!/usr/bin/env bash
# The Windows build under Wine must write the bytes of the Linux build: every
# sample is exported and imported again by both programs of the command line,
# and the pictures, manifests and rebuilt files are compared; then both
# editors paint the same stroke on flam_exp.sti through their window (a case
# of the painting tests) and save it, and the two files are compared.
# Usage: windows-roundtrip.sh WINDOWS_BUILD LINUX_BUILD [SAMPLES]
set -euo pipefail
cd "$(dirname "$0")/.."
win=$1/bin/varnelo-cli.exe
linux=$2/bin/varnelo-cli
samples=${3:-../shared/samples}
wine=$PWD/scripts/wine-run.sh
if ! ls "$samples"/*.sti >/dev/null 2>&1; then
  echo "windows round trip: no samples in $samples, skipped"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
checked=0 failed=0
for file in "$samples"/*.sti; do
  name=$(basename "$file" .sti)
  mkdir -p "$work/$name"
  # Wine sees the host's root as drive Z:.
  "$linux" export "$file" "$work/$name/linux" >/dev/null 2>&1 || true
  "$wine" "$win" export "Z:$(readlink -f "$file")" "Z:$work/$name/windows" >/dev/null 2>&1 || true
  "$linux" import "$work/$name/linux" "$work/$name/linux.sti" >/dev/null 2>&1 || true
  "$wine" "$win" import "Z:$work/$name/windows" "Z:$work/$name/windows.sti" >/dev/null 2>&1 || true
  if diff -r "$work/$name/linux" "$work/$name/windows" >/dev/null &&
     cmp -s "$work/$name/linux.sti" "$work/$name/windows.sti" &&
     [ -s "$work/$name/windows.sti" ]; then
    checked=$((checked + 1))
  else
    echo "windows round trip: $name differs from the Linux build"
    failed=$((failed + 1))
  fi
done
echo "windows round trip: $checked passed, $failed failed"

if [ -f "$samples/flam_exp.sti" ]; then
  samples_abs=$(readlink -f "$samples")
  QT_QPA_PLATFORM=offscreen VARNELO_SAMPLES=$samples_abs VARNELO_STROKE_COPY=$work/stroke-linux.sti \
    "$2/bin/tst_paint" sampleStrokeSaved >/dev/null 2>&1 || true
  QT_QPA_PLATFORM=offscreen QT_QPA_FONTDIR=/usr/share/fonts/truetype/dejavu \
    VARNELO_SAMPLES=Z:$samples_abs VARNELO_STROKE_COPY=Z:$work/stroke-windows.sti \
    "$wine" "$1/bin/tst_paint.exe" sampleStrokeSaved >/dev/null 2>&1 || true
  if [ -s "$work/stroke-linux.sti" ] && cmp -s "$work/stroke-linux.sti" "$work/stroke-windows.sti"; then
    echo "windows stroke: flam_exp.sti painted and saved alike by both editors"
  else
    echo "windows stroke: the saved flam_exp.sti differs from the Linux build's (or was not written)"
    failed=$((failed + 1))
  fi
fi
[ "$failed" -eq 0 ]
