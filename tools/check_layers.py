#!/usr/bin/env python3
"""Checks that the source tree reads as its layers.

Arguments: the library folders of the layout, lowest layer first (the build passes its own list).
A file belongs to the library folder that is the longest prefix of its path, except a page group's
MainWindow method files (pages/*/main_window_*.cpp), which compile into the window library. Tests
and benchmarks sit above every library and are not checked. Two rules:
  - a file includes only headers of its own library or of one listed before it;
  - no library folder sits inside the folder of a library of a higher layer (model < platform <
    views and pages < application), so the tree shows the layers.
Prints each breach and exits 1, or exits 0.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

# The layer of a library folder, by the first matching prefix; anything else is the model layer.
LAYERS = [
    ("app", 3),
    ("pages/", 2), ("ui", 2), ("studio", 2), ("flowfield/views", 2), ("aero3d/viewer", 2),
    ("export/reports", 2),
    ("platform", 1), ("export/video", 1), ("flowfield/metal", 1), ("aero3d/video", 1),
]


def layer_of(folder):
    for prefix, layer in LAYERS:
        if folder == prefix or folder.startswith(prefix + "/") or (prefix.endswith("/") and folder.startswith(prefix)):
            return layer
    return 0


def owner(path, folders):
    """The library folder a source-relative path belongs to, or None."""
    if re.match(r"pages/[^/]+/main_window_[^/]*\.cpp$", path):
        return "app/window"
    best = None
    for folder in folders:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def main(argv):
    folders = [f.strip("/") for f in argv if f.strip("/")]
    rank = {f: i for i, f in enumerate(folders)}
    problems = []
    for outer in folders:
        for inner in folders:
            if inner != outer and inner.startswith(outer + "/") and layer_of(outer) > layer_of(inner):
                problems.append(f"{inner}/ (layer {layer_of(inner)}) sits inside {outer}/ (layer {layer_of(outer)}).")
    for dirpath, dirnames, filenames in os.walk(ROOT):
        rel_dir = os.path.relpath(dirpath, ROOT)
        if rel_dir == ".":
            dirnames[:] = [d for d in dirnames if d not in ("tests", "bench", "tools", "examples")
                           and not d.startswith((".", "build"))]
        for name in filenames:
            if not name.endswith((".cpp", ".h", ".cl")):
                continue
            rel = os.path.normpath(os.path.join(rel_dir, name))
            mine = owner(rel, folders)
            if mine is None:
                continue
            with open(os.path.join(ROOT, rel), encoding="utf-8", errors="replace") as handle:
                text = handle.read()
            for target in INCLUDE.findall(text):
                theirs = owner(target, folders)
                if theirs is None or theirs == mine:
                    continue
                if rank[theirs] > rank[mine]:
                    problems.append(f"{rel} ({mine}) includes {target} ({theirs}), which is a higher library.")
    for line in problems:
        print(line)
    if problems:
        print(f"{len(problems)} layer breach(es).")
        return 1
    print(f"Layers hold: {len(folders)} library folders, no include upward and no folder inside a higher one.")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
