#!/usr/bin/env bash
# Refreshes i18n/varnelo_en.ts from the German texts in the sources (tr() and
# QT_TRANSLATE_NOOP). New texts arrive unfinished and need an English
# translation (Qt Linguist, or by hand in the file). Texts gone from the code
# stay in the file as "vanished" with their translation, and come back
# translated when the code uses them again in the same context. The build
# compiles the file into the program; tst_language fails while any text in
# use has no translation.
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate=$(command -v lupdate || true)
[ -n "$lupdate" ] || lupdate=/usr/lib/qt6/bin/lupdate
"$lupdate" -locations relative -extensions cpp,h \
  -source-language de -target-language en \
  -I . app desktop colour canvas -ts i18n/varnelo_en.ts
