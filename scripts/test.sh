#!/usr/bin/env bash
# Installs what is needed, then runs every test, in parts whose wall time is
# printed:
#   default  the build and every test (unit, gui, e2e)
#   locale   the unit and widget tests again as a German desktop in New York
#            runs them (de_DE.UTF-8, made by setup.sh; TZ=America/New_York),
#            for what the user's locale and time zone may change
#   asan     the same under AddressSanitizer and UndefinedBehaviorSanitizer
#   tsan     the same under ThreadSanitizer
#   fuzz     every fuzz target for 30 s from its seed corpus
# Warnings are errors in these builds.  The first part that fails ends the
# run (after the times so far are printed).
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
times=()
report() {
  echo
  echo "Wall time of each part:"
  for t in "${times[@]}"; do echo "  $t"; done
  echo "  total: $((SECONDS - started)) s"
}
trap report EXIT
part() {
  local name="$1" begin=$SECONDS
  shift
  echo "=== $name"
  "$@"
  times+=("$name: $((SECONDS - begin)) s")
}
suite() {
  ./scripts/build.sh "$1"
  ctest --preset "$1"
}

part setup ./scripts/setup.sh
part default suite default
part locale env -u LANGUAGE LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 TZ=America/New_York \
  ctest --preset default -L 'unit|gui'
export ASAN_OPTIONS=detect_leaks=0
part asan suite asan
part tsan suite tsan
part fuzz bash -c './scripts/build.sh fuzz && ./scripts/fuzz.sh 30'
