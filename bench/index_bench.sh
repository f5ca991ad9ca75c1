#!/usr/bin/env bash
# The index of a folder's tree beside the walk and plocate, on generated trees of 100k and 1M files
# (and 3M with --big): the build against a warm walk and against updatedb, the index's size against
# plocate's database, the query of each keystroke of a, ab, abc against plocate's, the check with
# nothing changed, a kept index taken up, checked and asked as find --index does it, the check with
# one folder in a hundred changed, find --index against find, and the
# search window's memory with the index of 1M names; all of it again on two cores (taskset -c 0,1).
#   bench/index_bench.sh [--big]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps" plocate hyperfine python3 xvfb xauth xdotool
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQJ_BUILD_TESTS=OFF >/dev/null
cmake --build "$top/build" --target qiaojiang-cli qiaojiang index_bench >/dev/null
cli="$top/build/cli/qiaojiang-cli"
bench="$top/build/bench/index_bench"
sizes=(100000 1000000)
[ "${1:-}" = --big ] && sizes+=(3000000)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME="$work/cache"

ms() { python3 -c "import json,sys; r=json.load(open(sys.argv[1]))['results']; print(' '.join('%.2f' % (x['median']*1000) for x in r))" "$1"; }

for files in "${sizes[@]}"; do
    tree=/tmp/qiaojiang-index-bench-$files
    # From a million files on, folders nest more: updatedb cannot open a top of 30,000 folders.
    nesting=0.7
    [ "$files" -lt 1000000 ] || nesting=0.97
    [ -d "$tree" ] || python3 "$top/bench/make_tree.py" "$tree" $((files / 10)) 10 $nesting
    for cores in all 0,1; do
        run=()
        [ "$cores" = all ] || run=(taskset -c "$cores")
        on="${run[*]}" # the same as one string, before a command hyperfine runs
        echo "== $files files, cores: $cores =="
        "${run[@]}" "$bench" "$tree"
        db="$work/plocate.db"
        rm -f "$db"
        times=()
        for r in 1 2 3; do
            rm -f "$db"
            start=$(date +%s%N)
            "${run[@]}" updatedb -l 0 -U "$tree" -o "$db" || break
            times+=($((($(date +%s%N) - start) / 1000000)))
        done
        if [ -s "$db" ] && [ ${#times[@]} = 3 ]; then
            echo "updatedb       $(printf '%s\n' "${times[@]}" | sort -n | sed -n 2p) ms (median of 3)   plocate db $(stat -c %s "$db") bytes"
            hyperfine -N --warmup 3 --runs 30 --export-json "$work/p.json" \
                "$on plocate -d $db -i -b -l 3001 a" "$on plocate -d $db -i -b -l 3001 ab" \
                "$on plocate -d $db -i -b -l 3001 abc" >/dev/null
            echo "plocate a, ab, abc (a process each)   $(ms "$work/p.json") ms"
        else
            echo "updatedb could not read $tree"
        fi
        rm -rf "$XDG_CACHE_HOME"
        /usr/bin/time -f "qiaojiang-cli index (built): %e s, %M kB" "${run[@]}" "$cli" index "$tree" >/dev/null
        /usr/bin/time -f "qiaojiang-cli index (checked): %e s, %M kB" "${run[@]}" "$cli" index "$tree" >/dev/null
        hyperfine -N --warmup 2 --runs 10 --export-json "$work/f.json" \
            "$on $cli find abc $tree" "$on $cli find --index abc $tree" >/dev/null
        read -r walk indexed < <(ms "$work/f.json")
        echo "find abc         $walk ms;  find --index abc  $indexed ms  ($(python3 -c "print('%.3f' % ($indexed / $walk))") x)"
    done
done

# The window's memory with the index of 1M names (kept already), after a search from it: 即时 on,
# abc typed.
tree=/tmp/qiaojiang-index-bench-1000000
"$cli" index "$tree" >/dev/null
home="$work/home"
mkdir -p "$home/.config/qiaojiang" "$work/run"
chmod 700 "$work/run"
printf '[search]\ninstantSearch=true\n' >"$home/.config/qiaojiang/qiaojiang.conf"
mkdir -p "$home/.cache"
cp -r "$XDG_CACHE_HOME/qiaojiang" "$home/.cache/"
for cores in all 0,1; do
    run=()
    [ "$cores" = all ] || run=(taskset -c "$cores")
    HOME="$home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME= XDG_CACHE_HOME= xvfb-run -a -s '-screen 0 1366x768x24' bash -c '
        "$@" --search "'"$tree"'" &
        sleep 8
        xdotool search --name 资料查找 windowfocus --sync type --delay 100 abc
        sleep 2
        echo "window, cores '"$cores"': $(grep VmRSS /proc/$!/status)"
        kill $!' bash "${run[@]}" "$top/build/app/qiaojiang"
done
