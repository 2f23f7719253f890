#!/usr/bin/env bash
# Refreshes i18n/varnelo_en.ts from the German texts in the sources (tr() and
# QT_TRANSLATE_NOOP). New texts arrive unfinished and need an English
# translation (Qt Linguist, or by hand in the file); texts gone from the code
# are dropped. The build compiles the file into the program.
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate=$(command -v lupdate || true)
[ -n "$lupdate" ] || lupdate=/usr/lib/qt6/bin/lupdate
"$lupdate" -locations relative -no-obsolete -extensions cpp,h \
  -source-language de -target-language en \
  -I . app colour canvas -ts i18n/varnelo_en.ts
