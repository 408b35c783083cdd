#!/usr/bin/env bash
# under_openbox.sh TEST_BINARY [ARGS]: runs a test binary on a display of its own (Xvfb) with a small
# EWMH window manager (openbox); stops all it started.
exec "$(dirname "$0")/under_xvfb.sh" --openbox "$@"
