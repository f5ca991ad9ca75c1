#!/usr/bin/env bash
# Times qiaojiang-cli find against find(1) and fd on a synthetic tree of about 200,000 files,
# warm cache, and prints each median and the ratios to find; also smart matching beside the plain.
#   bench/search_bench.sh [TREE-FOLDER]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps" hyperfine fd-find python3
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQJ_BUILD_TESTS=OFF >/dev/null
cmake --build "$top/build" --target qiaojiang-cli walk_threads >/dev/null
cli="$top/build/cli/qiaojiang-cli"
tree=${1:-/tmp/qiaojiang-bench-tree}
if [ ! -d "$tree" ]; then
    python3 "$top/bench/make_tree.py" "$tree"
fi
fd=$(command -v fdfind || command -v fd)
out=$(mktemp -d)
hyperfine --warmup 3 --runs 15 --export-json "$out/walk.json" \
    -n qiaojiang "$cli find abc $tree" \
    -n "qiaojiang --smart" "$cli find --smart abc $tree" \
    -n "qiaojiang --smart dl" "$cli find --smart dl $tree" \
    -n find "find $tree -iname '*abc*' -type f" \
    -n fd "$fd -u -i -j1 abc $tree" >/dev/null
hyperfine --warmup 2 --runs 15 --export-json "$out/full.json" -n "qiaojiang (matches everything)" "$cli find . $tree" >/dev/null
python3 - "$out/walk.json" "$out/full.json" <<'PY'
import json, sys
walk = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
full = json.load(open(sys.argv[2]))["results"][0]
base = walk["find"]
for name, median in walk.items():
    print(f"{name:22s} median {median * 1000:8.1f} ms   {median / base:5.2f} x find")
print(f"{'smart / plain':22s} {walk['qiaojiang --smart'] / walk['qiaojiang']:5.2f} x")
print(f"{'3001 stop':22s} median {full['median'] * 1000:8.1f} ms   {full['median'] / walk['qiaojiang']:5.2f} x the full walk")
PY
rm -rf "$out"
echo "The walk at each thread count (same results in the same order):"
"$top/build/bench/walk_threads" "$tree"
