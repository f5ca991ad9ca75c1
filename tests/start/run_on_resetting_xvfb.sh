#!/bin/sh
# Runs the start tests on an Xvfb of its own that starts anew whenever its last client leaves, as
# xvfb-run's does (no -noreset). Usage: run_on_resetting_xvfb.sh START_TESTS
# Exits 77 (skipped) when Xvfb is missing or cannot start here.
tests=$1
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is not installed"; exit 77; }
work=$(mktemp -d) || exit 1
Xvfb -displayfd 3 -nolisten tcp -screen 0 1600x1200x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$work"' EXIT
. "$(dirname "$0")/../windows/await_server.sh"
if ! await_server "$work/display" $xvfb; then
    echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 77
fi
LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")/../windows" && pwd)/x11.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
XDG_CACHE_HOME="$work" DISPLAY=":$(cat "$work/display")" "$tests"
