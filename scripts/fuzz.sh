#!/usr/bin/env bash
# Runs every fuzz target of the fuzz preset (one per fuzz/*_fuzz.cpp) side by
# side for SECONDS (default 30) each, from its seed corpus in
# fuzz/corpus/<target>/ (copied: the tree's corpus stays as it is), with its
# dictionary fuzz/<target>.dict when there is one.  A crash, a leak, a
# sanitizer report or a target that does not start fails the run; its
# input is kept in build/fuzz/artifacts/.
#   ./scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
build=build/fuzz/fuzz
artifacts=build/fuzz/artifacts
mkdir -p "$artifacts"
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
work="$(mktemp -d "${TMPDIR:-/tmp}/quill-fuzz.XXXXXX")"
trap 'rm -rf "$work"' EXIT
pids=()
names=()
for source in fuzz/*_fuzz.cpp; do
  name="$(basename "$source" .cpp)"
  if [ ! -x "$build/$name" ]; then
    echo "fuzz: $name is not built ($build/$name)" >&2
    exit 1
  fi
  if [ ! -d "fuzz/corpus/$name" ]; then
    echo "fuzz: $name has no seed corpus (fuzz/corpus/$name/)" >&2
    exit 1
  fi
  mkdir -p "$work/$name"
  cp -r "fuzz/corpus/$name/." "$work/$name/"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1
           -artifact_prefix="$artifacts/$name-")
  [ -f "fuzz/$name.dict" ] && options+=(-dict="fuzz/$name.dict")
  "$build/$name" "${options[@]}" "$work/$name" > "$work/$name.log" 2>&1 &
  pids+=("$!")
  names+=("$name")
done
failures=0
for i in "${!pids[@]}"; do
  name="${names[$i]}"
  if wait "${pids[$i]}"; then
    runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name.log" | grep -o '[0-9]*$' || echo '?')"
    echo "fuzz: $name passed ($runs inputs in ${seconds} s)"
  else
    failures=$((failures + 1))
    echo "fuzz: $name FAILED; its log:"
    tail -n 60 "$work/$name.log"
  fi
done
echo "fuzz: $(( ${#names[@]} - failures )) passed, $failures failed"
[ "$failures" -eq 0 ]
