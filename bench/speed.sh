#!/usr/bin/env bash
# Every speed figure of the search and the start, side by side in one run, as ratios:
#  - the warm walk of qiaojiang-cli find on 1 core, 2 cores and all, beside find, fd -j1 and fd;
#  - the first line of a deep unique match beside find's and fd's;
#  - smart matching beside the plain rule, for an ASCII and a pinyin keyword;
#  - the start to a mapped and to a drawn main window, and its memory, beside a bare Qt window.
#   bench/speed.sh [TREE ...]      (default: the 200,000-file benchmark tree and /usr;
#                                   QJ_BENCH_1M=1 adds a tree of 1,000,000 files)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps" hyperfine fd-find python3 xvfb xauth dbus-daemon
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQJ_BUILD_TESTS=OFF >/dev/null
cmake --build "$top/build" --target qiaojiang qiaojiang-cli first_line window_mapped bare_window >/dev/null
cli="$top/build/cli/qiaojiang-cli"
fd=$(command -v fdfind || command -v fd)
all=$(nproc)
trees=("$@")
if [ ${#trees[@]} -eq 0 ]; then
    [ -d /tmp/qiaojiang-bench-tree ] || python3 "$top/bench/make_tree.py" /tmp/qiaojiang-bench-tree
    trees=(/tmp/qiaojiang-bench-tree /usr)
    if [ "${QJ_BENCH_1M:-0}" = 1 ]; then
        [ -d /tmp/qiaojiang-tree-1m ] || python3 "$top/bench/make_tree.py" /tmp/qiaojiang-tree-1m 100000 10
        trees+=(/tmp/qiaojiang-tree-1m)
    fi
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }

# The warm walk: median milliseconds of each command, pinned to the given cores.
walk() { # CORES COMMAND...
    local cores=$1
    shift
    hyperfine -N --warmup 2 --runs 9 --export-json "$out/h.json" "taskset -c $cores $*" >/dev/null 2>&1
    python3 -c "import json,sys; print(round(json.load(open(sys.argv[1]))['results'][0]['median']*1000, 1))" "$out/h.json"
}

for tree in "${trees[@]}"; do
    echo "== $tree"
    for cores in 1 2 "$all"; do
        list=$([ "$cores" = 1 ] && echo 0 || echo "0-$((cores - 1))")
        ours=$(walk "$list" "$cli" find abc "$tree")
        find_=$(walk "$list" find "$tree" -iname '*abc*' -type f)
        fdj1=$(walk "$list" "$fd" -u -i -j1 abc "$tree")
        fdall=$(walk "$list" "$fd" -u -i abc "$tree")
        printf '  walk on %2s core(s): %7.1f ms   %s x find (%s ms)   %s x fd -j1 (%s ms)   %s x fd (%s ms)\n' \
            "$cores" "$ours" "$(ratio "$ours" "$find_")" "$find_" "$(ratio "$ours" "$fdj1")" "$fdj1" \
            "$(ratio "$ours" "$fdall")" "$fdall"
    done
    plain=$(walk "0-$((all - 1))" "$cli" find --all qxvz "$tree")
    smart=$(walk "0-$((all - 1))" "$cli" find --all --smart qxvz "$tree")
    pplain=$(walk "0-$((all - 1))" "$cli" find --all dlwx "$tree")
    psmart=$(walk "0-$((all - 1))" "$cli" find --all --smart dlwx "$tree")
    printf '  smart / plain: ASCII keyword %s x (%s / %s ms), pinyin keyword %s x (%s / %s ms)\n' \
        "$(ratio "$smart" "$plain")" "$smart" "$plain" "$(ratio "$psmart" "$pplain")" "$psmart" "$pplain"
    # A unique match deep in the tree: in one of its deepest folders, chosen at random (always the
    # same one), so that it lies neither first nor last in any tool's order.
    deep=$(python3 - "$tree" <<'PY'
import os, random, sys
deepest = []
for folder, dirs, files in os.walk(sys.argv[1]):
    dirs.sort()
    dirs[:] = [d for d in dirs if not d.startswith(".")]
    if os.access(folder, os.W_OK):
        deepest.append((folder.count("/"), folder))
    if len(deepest) > 50000:
        break
top = max(d for d, _ in deepest)
print(random.Random(7).choice([f for d, f in deepest if d >= top - 1]))
PY
)
    if [ -w "$deep" ]; then
        : >"$deep/qjneedle-unique.txt"
        for tool in ours find fd; do
            for _ in 1 2 3 4 5; do
                case $tool in
                ours) "$top/build/bench/first_line" "$cli" find qjneedle-unique "$tree" ;;
                find) "$top/build/bench/first_line" find "$tree" -iname '*qjneedle-unique*' -type f ;;
                fd) "$top/build/bench/first_line" "$fd" -u -i qjneedle-unique "$tree" ;;
                esac
            done | awk '{print $1}' | median >"$out/first-$tool"
        done
        rm -f "$deep/qjneedle-unique.txt"
        printf '  first line of a deep unique match: %s ms, %s x find (%s ms), %s x fd (%s ms)\n' \
            "$(cat "$out/first-ours")" "$(ratio "$(cat "$out/first-ours")" "$(cat "$out/first-find")")" \
            "$(cat "$out/first-find")" "$(ratio "$(cat "$out/first-ours")" "$(cat "$out/first-fd")")" \
            "$(cat "$out/first-fd")"
    else
        echo "  first line: no folder to write into in $tree"
    fi
done

echo "== the start (Xvfb, 24 bits; the program and the bare window started in turn, 41 rounds, medians)"
# Started in turn, so that both meet the machine as it is at the time, which goes first turned
# each round, so that neither always follows the other; each start waits a second
# for the memory figure, which keeps the machine as busy between starts for both. A desktop has a
# session bus, which Qt's accessibility connects to at the start: measured with one
# (dbus-run-session) and without (as under a bare X server, where D-Bus tries to start one).
# The program's usual start finds the text fits of the one before in its cache folder; the first
# start after a change of the fonts or of the program measures them (an empty cache folder each).
starts() { # OUT [WRAPPER ...]
    local into=$1
    shift
    local runtime cache
    runtime=$(mktemp -d)
    chmod 700 "$runtime"
    cache=$(mktemp -d)
    XDG_RUNTIME_DIR=$runtime XDG_CACHE_HOME=$cache "$@" xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
        "$1" 巧匠宝典20261218 "$2" >/dev/null # keeps the text fits
        ours() { "$1" 巧匠宝典20261218 "$2" >>"$4.ours"; }
        bare() { "$1" "bare window" "$3" >>"$4.bare"; }
        for round in $(seq 41); do
            if [ $((round % 2)) = 1 ]; then ours "$@"; bare "$@"; else bare "$@"; ours "$@"; fi
        done
        for _ in 1 2 3 4 5 6 7 8 9; do
            XDG_CACHE_HOME=$(mktemp -d -p "$XDG_CACHE_HOME") "$1" 巧匠宝典20261218 "$2"
        done >"$4.first"
    ' bash "$top/build/bench/window_mapped" "$top/build/app/qiaojiang" "$top/build/bench/bare_window" "$into" 2>/dev/null
    rm -rf "$runtime" "$cache"
}
starts "$out/bus" dbus-run-session --
starts "$out/nobus" env
for kind in bus nobus; do
    [ $kind = bus ] && echo "  with a session bus:" || echo "  without one:"
    for column in 1 2 3; do
        o=$(awk -v c=$column '{print $c}' "$out/$kind.ours" | median)
        b=$(awk -v c=$column '{print $c}' "$out/$kind.bare" | median)
        f=$(awk -v c=$column '{print $c}' "$out/$kind.first" | median)
        case $column in 1) what="mapped  ";; 2) what="drawn   ";; 3) what="memory  ";; esac
        unit=$([ $column = 3 ] && echo MB || echo ms)
        printf '    %s %6s %s beside a bare window %6s %s: %s x   (texts measured anew: %s %s, %s x)\n' "$what" "$o" \
            "$unit" "$b" "$unit" "$(ratio "$o" "$b")" "$f" "$unit" "$(ratio "$f" "$b")"
    done
done
