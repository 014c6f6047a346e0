#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program on the test
# network: the network of tools/testnet runs in the background (hub, node,
# METAR server and the demo scenario's pilots and controllers, on 127.0.0.1)
# and the program runs in a scratch copy of demo/.  The network stops when
# the program ends.
#   ./scripts/run.sh            the demo
#   ./scripts/run.sh --alone    only the program, in the current directory
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" default quillantero  # the program only, not the tests
program="$root/build/default/app/quillantero"
if [ "${1:-}" = "--alone" ]; then
  exec "$program"
fi
work="$(mktemp -d "${TMPDIR:-/tmp}/quillantero-demo.XXXXXX")"
cp -r "$root/demo/." "$work/"
PYTHONPATH="$root/tools" python3 -m testnet --scenario "$work/scenario.json" --lifetime 3600 --no-stdin \
  > "$work/testnet.log" 2>&1 &
net=$!
trap 'kill $net 2>/dev/null || true' EXIT
echo "Test network running (log: $work/testnet.log); the program runs in $work"
cd "$work"
"$program"
