#!/usr/bin/env bash
# The main window at rest, its animation running: the share of one core it uses over 10 s,
# under Xvfb and on a headless weston. At 24 bits the frames are kept by the X server; at 16 bits
# they cannot be and are repainted, as on any display that stores pixels otherwise, and as on
# Wayland.
#   bench/idle_cpu.sh [SECONDS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-10}
"$top/scripts/install-deps" xvfb xauth weston qt6-wayland
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQJ_BUILD_TESTS=OFF >/dev/null
cmake --build "$top/build" --target qiaojiang >/dev/null
runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
for depth in 24 16; do
    XDG_RUNTIME_DIR=$runtime xvfb-run -a -s "-screen 0 1024x768x$depth" bash -c '
        "$0" & pid=$!
        sleep 5 # the start, and the first turns that draw the pictures
        # CPU time of every thread, in nanoseconds.
        cpu() { cat /proc/$pid/task/*/schedstat | awk "{ns += \$1} END {printf \"%d\", ns}"; }
        before=$(cpu); start=$(date +%s%N)
        sleep "$1"
        after=$(cpu); end=$(date +%s%N)
        kill $pid
        case $2 in 24) how="frames kept by the X server";; *) how="frames repainted";; esac
        echo "idle main window, $2-bit display ($how): $(echo "scale=2; 100 * ($after - $before) / ($end - $start)" | bc) % of one core over $1 s"
    ' "$top/build/app/qiaojiang" "$seconds" "$depth"
done
# The same on Wayland: a headless weston of its own.
socket=qiaojiang-bench-$$
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket="$socket" --idle-time=0 \
    >"$runtime/weston.log" 2>&1 &
weston=$!
for _ in $(seq 100); do [ -S "$runtime/$socket" ] && break; sleep 0.1; done
if [ -S "$runtime/$socket" ]; then
    XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland "$top/build/app/qiaojiang" &
    pid=$!
    sleep 5
    cpu() { cat /proc/$pid/task/*/schedstat | awk '{ns += $1} END {printf "%d", ns}'; }
    before=$(cpu); start=$(date +%s%N)
    sleep "$seconds"
    after=$(cpu); end=$(date +%s%N)
    kill $pid
    echo "idle main window, Wayland (headless weston; frames repainted): $(echo "scale=2; 100 * ($after - $before) / ($end - $start)" | bc) % of one core over $seconds s"
else
    echo "idle main window, Wayland: weston did not start here"
fi
kill $weston 2>/dev/null; wait $weston 2>/dev/null || true
