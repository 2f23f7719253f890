#!/usr/bin/env bash
# Runs every fuzz target of a build folder (default build-asan) from fresh
# seeds: make_fuzz_corpus writes generated ones and cuts small ones from the
# sample files (VARNELO_SAMPLES, default ../shared/samples) when present.
# FUZZ_SECONDS bounds each target's run (default 30); FUZZ_RUNS, when set,
# bounds it by executions instead. Inputs that fail are kept in
# <build>/fuzz/findings.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-asan}
samples=${VARNELO_SAMPLES:-../shared/samples}
findings="$build/fuzz/findings"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$findings"

if [ -d "$samples" ]; then
  "$build"/fuzz/make_fuzz_corpus "$work" "$samples"
else
  echo "no sample files in $samples: generated seeds only"
  "$build"/fuzz/make_fuzz_corpus "$work"
fi
limit=(-max_total_time="${FUZZ_SECONDS:-30}")
[ -n "${FUZZ_RUNS:-}" ] && limit=(-runs="$FUZZ_RUNS")

for target in "$build"/fuzz/fuzz_*; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="$work/${name#fuzz_}"
  mkdir -p "$corpus"
  echo "== $name ${limit[*]}"
  # 65536 is Fuzz::MaxInput (fuzz/fuzzsupport.h). Progress lines and the
  # complaints of the PNG library about broken inputs are left out.
  if ! "$target" "${limit[@]}" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
      -print_final_stats=1 -artifact_prefix="$findings/$name-" "$corpus" 2>&1 |
      grep -Ev '^#[0-9]+[[:space:]]+(NEW|REDUCE|pulse)|^libpng (error|warning)'; then
    echo "$name failed; the input is in $findings"
    exit 1
  fi
done
