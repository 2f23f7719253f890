#!/usr/bin/env bash
# Redraws the artwork in resources/ with the icon generator and rewrites
# resources/varnelo.qrc. Needs a configured build folder (default: build) and
# ImageMagick for the About picture, which Qt cannot write as GIF.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
cmake --build "$build" --target varnelo_make_icons
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$build/resources/varnelo_make_icons" resources "$tmp/about.png"
convert "$tmp/about.png" -colors 255 resources/about.gif
# The Windows executable carries the program and document icons.
sizes=(16 24 32 48 64 256)
convert $(for s in "${sizes[@]}"; do echo resources/appicons/$s/varnelo.png; done) \
  resources/windows/varnelo.ico
convert $(for s in "${sizes[@]}"; do echo resources/appicons/$s/application-x-sti.png; done) \
  resources/windows/sti-document.ico

{
  echo '<!DOCTYPE RCC>'
  echo '<RCC version="1.0">'
  echo '  <qresource prefix="/">'
  (cd resources && LC_ALL=C ls icons/*.png icons/24/*.png cursors/*.png) | sed 's|.*|    <file>&</file>|'
  echo '    <file alias="about/about.gif">about.gif</file>'
  echo '    <file>desktop/varnelo-mime.xml</file>'
  echo '    <file>desktop/varnelo.desktop.in</file>'
  echo '  </qresource>'
  echo '</RCC>'
} > resources/varnelo.qrc
echo "artwork and resources/varnelo.qrc rewritten"
