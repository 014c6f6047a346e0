#!/usr/bin/env bash
# Runs one whole-program test (module.Class.method) under an X server of its
# own.  Xvfb picks a free display itself (-displayfd), so tests started side
# by side never race for one.  The screen is the one the demo's saved window
# places are laid out for (demo/Quillantero.ini).  A failure is a failure:
# nothing is run again.
set -euo pipefail
test_id="$1"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/quill-xvfb.XXXXXX")"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -rf "$scratch"' EXIT
# Xvfb writes the display number once it takes connections (bounded: 20 s).
for _ in $(seq 200); do
  [ -s "$scratch/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$scratch/display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$scratch/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$scratch/display")"
python3 -m unittest -v "$test_id"
