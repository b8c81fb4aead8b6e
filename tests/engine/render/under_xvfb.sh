#!/bin/sh
# under_xvfb.sh COMMAND...: runs the command on a virtual X server; exit 77 (skipped) without xvfb-run.
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is not installed: skipped"
  exit 77
fi
exec xvfb-run -a "$@"
