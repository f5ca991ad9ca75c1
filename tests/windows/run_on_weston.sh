#!/bin/sh
# Runs the Wayland tests of the window test program on a headless weston of its own, and the
# tests that drive the windows by the mouse alone (headless weston has no keyboard: Qt's Wayland
# plugin cannot take a synthetic key there).
# Usage: run_on_weston.sh WINDOW_TESTS
# Exits 77 (skipped) when weston is missing or cannot start here.
tests=$1
command -v weston >/dev/null 2>&1 || { echo "weston is not installed"; exit 77; }
runtime=$(mktemp -d) || exit 1
chmod 700 "$runtime"
socket=qiaojiang-test-$$
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket="$socket" --idle-time=0 \
    >"$runtime/weston.log" 2>&1 &
weston=$!
trap 'kill $weston 2>/dev/null; wait $weston 2>/dev/null; rm -rf "$runtime"' EXIT
. "$(dirname "$0")/await_server.sh"
if ! await_server "$runtime/$socket" $weston; then
    echo "weston did not start:"; cat "$runtime/weston.log"; exit 77
fi
# The windows draw into shared memory; without EGL client buffers Mesa's driver is never loaded,
# whose allocation left at exit LeakSanitizer cannot name (the driver is unloaded by then).
QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=none \
LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/wayland.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland "$tests" \
    --gtest_filter='OnWayland.*:Form3Hands.DoubleClick*:SearchWindowHands.DoubleClickOnEveryFolder*:Figures.*'
