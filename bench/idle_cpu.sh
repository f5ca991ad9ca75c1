#!/usr/bin/env bash
# The main window at rest, its animation running: the share of one core it uses over 10 s,
# under Xvfb.
#   bench/idle_cpu.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps" xvfb xauth
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQJ_BUILD_TESTS=OFF >/dev/null
cmake --build "$top/build" --target qiaojiang >/dev/null
runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
XDG_RUNTIME_DIR=$runtime xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    "$0" & pid=$!
    sleep 5 # the start, and the first turn that draws the pictures
    ticks() { awk "{print \$14 + \$15}" /proc/$pid/stat; }
    before=$(ticks); start=$(date +%s.%N)
    sleep 10
    after=$(ticks); end=$(date +%s.%N)
    kill $pid
    hz=$(getconf CLK_TCK)
    echo "idle main window: $(echo "scale=2; 100 * ($after - $before) / $hz / ($end - $start)" | bc) % of one core over 10 s"
' "$top/build/app/qiaojiang"
