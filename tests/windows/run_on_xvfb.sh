#!/bin/sh
# Runs the X11 tests of the window test program on an Xvfb server of its own (the server picks
# a free display itself, so runs side by side do not collide), with openbox managing the windows
# when it is installed, as on a desktop: the tests of where windows go and what fits need one.
# Usage: run_on_xvfb.sh WINDOW_TESTS DEPTH [SCALE [WIDTHxHEIGHT]]
# Exits 77 (skipped) when Xvfb is missing or cannot start here.
tests=$1
depth=$2
scale=${3:-1}
screen=${4:-1600x1200}
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is not installed"; exit 77; }
work=$(mktemp -d) || exit 1
Xvfb -displayfd 3 -nolisten tcp -screen 0 "${screen}x$depth" 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
wm=
trap 'kill $wm $xvfb 2>/dev/null; wait $wm $xvfb 2>/dev/null; rm -rf "$work"' EXIT
. "$(dirname "$0")/await_server.sh"
if ! await_server "$work/display" $xvfb; then
    echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 77
fi
display=":$(cat "$work/display")"
if command -v openbox >/dev/null 2>&1; then
    # openbox runs its start-up command once it manages the screen.
    DISPLAY=$display HOME=$work XDG_CONFIG_HOME=$work XDG_CACHE_HOME=$work \
        openbox --sm-disable --startup "sh -c 'echo up >$work/managing'" >"$work/openbox.log" 2>&1 &
    wm=$!
    if await_server "$work/managing" $wm; then
        export QJ_WINDOW_MANAGER=openbox
    else
        echo "openbox did not start:"; cat "$work/openbox.log"
    fi
fi
LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/x11.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
DISPLAY=$display QT_SCALE_FACTOR=$scale QT_QPA_PLATFORM=xcb \
    "$tests" --gtest_filter='OnX11.*'
