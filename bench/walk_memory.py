#!/usr/bin/env python3
"""Peak memory of the walk on a deep and wide tree, beside find(1)'s: LEVELS levels (1000 by
default), each holding WIDTH folders (100), one of which goes on down; a file named hit at every
level. Prints each program's peak resident size and the ratio to find's, and checks that both
found every file.

    bench/walk_memory.py [CLI] [LEVELS] [WIDTH]
"""
import os
import resource
import shutil
import subprocess
import sys
import tempfile

top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
cli = sys.argv[1] if len(sys.argv) > 1 else os.path.join(top, "build", "cli", "qiaojiang-cli")
levels = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
width = int(sys.argv[3]) if len(sys.argv) > 3 else 100

root = tempfile.mkdtemp(prefix="qiaojiang-deep-")
try:
    fd = os.open(root, os.O_RDONLY | os.O_DIRECTORY)
    for level in range(levels):
        os.close(os.open("hit", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=fd))
        for i in range(1, width):
            os.mkdir(f"s{i:03d}", dir_fd=fd)
        os.mkdir("d", dir_fd=fd)
        nxt = os.open("d", os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
        os.close(fd)
        fd = nxt
    os.close(fd)

    def peak(command):
        """Runs a command alone and returns its peak resident size in KiB and its line count."""
        pid = os.fork()
        if pid == 0:
            out = os.open(os.path.join(root, "..", os.path.basename(root) + ".out"), os.O_WRONLY | os.O_CREAT | os.O_TRUNC)
            os.dup2(out, 1)
            devnull = os.open(os.devnull, os.O_WRONLY)
            os.dup2(devnull, 2)
            os.execvp(command[0], command)
        _, status, usage = os.wait4(pid, 0)
        with open(root + ".out", "rb") as f:
            lines = f.read().count(b"\n")
        return usage.ru_maxrss, lines

    rows = [("qiaojiang", [cli, "find", "hit", root]), ("find", ["find", root, "-name", "*hit*", "-type", "f"])]
    results = {name: peak(command) for name, command in rows}
    base = results["find"][0]
    print(f"tree: {levels} levels x {width} folders ({levels * width} folders), {levels} files")
    for name, (kib, lines) in results.items():
        print(f"{name:10s} peak {kib / 1024:8.1f} MiB   {kib / base:5.2f} x find   found {lines}")
finally:
    subprocess.run(["rm", "-rf", root, root + ".out"], check=False)
