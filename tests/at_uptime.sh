#!/usr/bin/env bash
# Runs a command in a time namespace whose monotonic and boot clocks read
# SECONDS, as on a machine booted that long ago:
#   at_uptime.sh SECONDS COMMAND [ARGS...]
# Where no time namespace can be made (not root, a kernel without them) the
# test is skipped (exit 77); in CI (the CI variable set) that is a failure.
set -u
want="$1"
shift
monotonic=$(python3 -c 'import time; print(int(time.monotonic()))')
boot=$(cut -d. -f1 /proc/uptime)
offsets=(--monotonic="$((want - monotonic))" --boottime="$((want - boot))")
if ! unshare --time "${offsets[@]}" true 2>/dev/null; then
  case "${CI:-}" in
    "" | 0 | false) echo "no time namespace can be made here (root and a recent kernel needed): skipped"
                    exit 77 ;;
    *) echo "no time namespace can be made in CI"
       exit 1 ;;
  esac
fi
exec unshare --time "${offsets[@]}" "$@"
