#!/usr/bin/env python3
"""Builds a synthetic document tree for the search benchmark: about 200,000 files in 20,000
folders, Chinese and ASCII names, a few dot-folders, a few GBK-named files and a few dozen names
containing "abc".   make_tree.py ROOT [FOLDERS [FILES-PER-FOLDER [NESTING]]]"""
import os
import random
import sys

root = sys.argv[1].encode()
folders = int(sys.argv[2]) if len(sys.argv) > 2 else 20000
files_per_folder = int(sys.argv[3]) if len(sys.argv) > 3 else 10
# How often a folder goes inside one of the last 200 made rather than at the top: plocate's updatedb
# keeps a descriptor open for every folder of a folder it reads, so a top of 30,000 folders (a
# million files at 0.7) is more than it can open.
nesting = float(sys.argv[4]) if len(sys.argv) > 4 else 0.7
rng = random.Random(7)
words = ["电路", "维修", "手册", "说明书", "空调", "冰箱", "图纸", "report", "manual", "schematic",
         "service", "data", "sheet", "motor", "pump", "valve", "齿轮", "轴承", "标准", "规范"]
exts = ["pdf", "doc", "txt", "xls", "ppt", "dwg", "jpg"]

os.makedirs(root, exist_ok=True)
paths = [root]
made_abc = 0
for i in range(folders):
    parent = rng.choice(paths[-200:]) if len(paths) > 1 and rng.random() < nesting else root
    name = ("." if i % 997 == 0 else "") + rng.choice(words) + str(i)
    folder = os.path.join(parent, name.encode())
    os.makedirs(folder, exist_ok=True)
    paths.append(folder)
    for j in range(files_per_folder):
        stem = rng.choice(words) + rng.choice(words) + str(j)
        if (i * files_per_folder + j) % 4000 == 0:
            stem += "abc"
            made_abc += 1
        fname = (stem + "." + rng.choice(exts)).encode()
        if (i * files_per_folder + j) % 20000 == 1:
            fname = "维修资料".encode("gbk") + str(j).encode() + b".doc"
        with open(os.path.join(folder, fname), "wb"):
            pass
print(f"{folders} folders, {folders * files_per_folder} files, {made_abc} named with abc", file=sys.stderr)
