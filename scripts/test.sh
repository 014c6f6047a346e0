#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test (unit, gui, e2e),
# then the same suite under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh default
ctest --preset default
./scripts/build.sh asan
ASAN_OPTIONS=detect_leaks=0 ctest --preset asan
