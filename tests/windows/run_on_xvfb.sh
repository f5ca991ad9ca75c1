#!/bin/sh
# Runs the X11 tests of the window test program on an Xvfb server of its own (the server picks
# a free display itself, so runs side by side do not collide).
# Usage: run_on_xvfb.sh WINDOW_TESTS DEPTH [SCALE]
# Exits 77 (skipped) when Xvfb is missing or cannot start here.
tests=$1
depth=$2
scale=${3:-1}
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is not installed"; exit 77; }
work=$(mktemp -d) || exit 1
Xvfb -displayfd 3 -nolisten tcp -screen 0 "1600x1200x$depth" 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$work"' EXIT
. "$(dirname "$0")/await_server.sh"
if ! await_server "$work/display" $xvfb; then
    echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 77
fi
LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/x11.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
DISPLAY=":$(cat "$work/display")" QT_SCALE_FACTOR=$scale QT_QPA_PLATFORM=xcb \
    "$tests" --gtest_filter='OnX11.*'
