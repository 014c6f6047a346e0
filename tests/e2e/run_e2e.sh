#!/usr/bin/env bash
# Runs one whole-program test file under its own X display.  A file that
# fails is run once more, and the first failure is printed loudly: a second
# failure fails the test, a pass on the second run is reported as a flaky
# first run in the output.
set -u
name="$1"
run() { xvfb-run -a -s "-screen 0 1280x1024x24" python3 -m unittest -v "$name"; }
if run; then
  exit 0
fi
echo "=== $name FAILED ON ITS FIRST RUN; running it once more ==="
run
