#!/usr/bin/env bash
# The walk with the page cache dropped before every run (a cold disk), beside fd on all cores
# and find(1), on the benchmark tree and on /usr; then the walk's own thread counts, cold.
# Dropping the cache needs root and a writable /proc/sys; where that is refused, says so.
#   bench/cold_bench.sh [TREE]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps" hyperfine fd-find python3
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQJ_BUILD_TESTS=OFF >/dev/null
cmake --build "$top/build" --target qiaojiang-cli cold_walk >/dev/null
cli="$top/build/cli/qiaojiang-cli"
tree=${1:-/tmp/qiaojiang-bench-tree}
[ -d "$tree" ] || python3 "$top/bench/make_tree.py" "$tree"
fd=$(command -v fdfind || command -v fd)
drop='sync; echo 3 > /proc/sys/vm/drop_caches'
if ! sh -c "$drop" 2>/dev/null; then
    echo "cannot drop the page cache here (needs root and a writable /proc/sys/vm/drop_caches): no cold figures"
    exit 0
fi
echo "cores: $(nproc)"
for where in "$tree" /usr; do
    out=$(mktemp)
    hyperfine --runs 5 --prepare "$drop" --export-json "$out" \
        -n qiaojiang "$cli find abc $where" \
        -n "fd (all cores)" "$fd -u -i abc $where" \
        -n find "find $where -iname '*abc*' -type f" >/dev/null
    python3 - "$out" "$where" <<'PY'
import json, sys
rows = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
print(f"cold, {sys.argv[2]}:")
for name, median in rows.items():
    print(f"  {name:16s} median {median * 1000:8.1f} ms   {median / rows['fd (all cores)']:5.2f} x fd")
PY
    rm -f "$out"
done
echo "The walk at each thread count, cold, on /usr (auto: as qiaojiang-cli chooses):"
"$top/build/bench/cold_walk" /usr
