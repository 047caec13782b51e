#!/usr/bin/env python3
"""Checks that the includes of app/, jobs/, ui/ and sys/ run one way.

Usage: check-includes.py [TREE]   (default: the repository this script lies in)

A .h and the .cpp of the same name are one module. The check fails (exit 1),
one line per fault, on a circle of includes among modules, on an include
that reaches up (ui/ and jobs/ see only themselves and sys/, sys/ only
itself), on an include of a project header that does not exist, and inside
app/ on anything that breaks the window's shape: app/main.cpp on top, the
window (app/main_window) under it alone, its parts beside each other,
sharing only the leaf modules below.
"""
import os
import re
import sys
from collections import deque

# What the window's parts share (control ids, the window's state): they
# include no part, so that a part never needs the window or another part.
LEAVES = ("app/control_ids", "app/window_state")
TOP = "app/main"
WINDOW = "app/main_window"

FOLDERS = ("app", "jobs", "ui", "sys")
MAY_INCLUDE = {
    "app": ("app", "jobs", "ui", "sys"),
    "jobs": ("jobs", "sys"),
    "ui": ("ui", "sys"),
    "sys": ("sys",),
}
LEAF_MAY_INCLUDE = ("jobs", "sys")

INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')


def module_of(path):
    return os.path.splitext(path)[0]


def folder_of(path):
    return path.split("/", 1)[0]


def listing(folders):
    """("jobs", "sys") -> "jobs/ and sys/"."""
    named = [f + "/" for f in folders]
    return named[0] if len(named) == 1 else ", ".join(named[:-1]) + " and " + named[-1]


def source_files(root):
    found = []
    for top in FOLDERS:
        for where, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith((".h", ".cpp")):
                    full = os.path.join(where, name)
                    found.append(os.path.relpath(full, root).replace(os.sep, "/"))
    return found


def resolve(root, including, name):
    """The project file that `#include "name"` in `including` reaches: the
    including file's own folder first, then the tree's top, as the compilers
    search (the build adds the tree's top to the include path)."""
    for candidate in (os.path.join(os.path.dirname(including), name), name):
        candidate = os.path.normpath(candidate).replace(os.sep, "/")
        if candidate.startswith("../") or candidate == "..":
            continue
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def read_includes(root, path):
    """(line number, written name) of each `#include "..."` of a file, and of
    each `#include <...>` that names a project folder: the build adds the
    tree's top to the include path, so <app/x.h> reaches the project too."""
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            if m.group(1) is not None:
                yield number, m.group(1)
            elif m.group(2).split("/", 1)[0] in FOLDERS and "/" in m.group(2):
                yield number, m.group(2)


def role(module):
    if module == TOP:
        return "top"
    if module == WINDOW:
        return "window"
    if module in LEAVES:
        return "leaf"
    return "part"


def shape_fault(src, dst):
    """What an include from module src of app/ to module dst breaks of the
    window's shape, or None."""
    if dst == TOP:
        return "nothing includes app/main.cpp"
    if folder_of(dst) == "app" and role(dst) == "window" and role(src) != "top":
        kind = "a part of the window" if role(src) == "part" else "a leaf module"
        return ("only app/main.cpp includes the window (app/main_window.h); "
                "%s is %s" % (src, kind))
    if role(src) == "part" and folder_of(dst) == "app" and role(dst) == "part":
        return ("a part of the window (%s) includes another part (%s); "
                "parts share only the leaf modules (%s)" % (src, dst, ", ".join(LEAVES)))
    if role(src) == "leaf" and not (role(dst) == "leaf" or folder_of(dst) in LEAF_MAY_INCLUDE):
        return ("a leaf module (%s) includes only the leaf modules, jobs/ and sys/"
                % src)
    return None


def strongly_connected(graph):
    """Tarjan's components of the module graph, each a sorted list."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph.get(v, {})):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            found.append(sorted(component))

    sys.setrecursionlimit(max(1000, 4 * len(graph) + 100))
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return found


def shortest_path(graph, start, goal, within):
    """The shortest chain of modules from start to goal inside `within`."""
    before = {start: None}
    queue = deque([start])
    while queue:
        v = queue.popleft()
        if v == goal:
            path = []
            while v is not None:
                path.append(v)
                v = before[v]
            return path[::-1]
        for w in sorted(graph.get(v, {})):
            if w in within and w not in before:
                before[w] = v
                queue.append(w)
    return None


def circles(graph):
    """Circles among modules: for each include inside a knot, the shortest
    circle through it, so that every include that closes a circle shows up
    in one; each circle once, starting at its first module."""
    result = set()
    for component in strongly_connected(graph):
        if len(component) < 2:
            continue
        members = set(component)
        for a in component:
            for b in sorted(graph[a]):
                if b not in members:
                    continue
                back = shortest_path(graph, b, a, members)
                ring = [a] + back[:-1]
                first = ring.index(min(ring))
                result.add(tuple(ring[first:] + ring[:first]))
    return sorted(result, key=lambda ring: (len(ring), ring))


def check(root):
    files = source_files(root)
    if not files:
        return ["no .h or .cpp file under %s of %s" % (listing(FOLDERS), root)], files
    faults = []
    graph = {module_of(f): {} for f in files}
    for path in files:
        src = module_of(path)
        for number, name in read_includes(root, path):
            where = "%s:%d" % (path, number)
            target = resolve(root, path, name)
            if target is None:
                faults.append('%s: includes "%s", which does not exist' % (where, name))
                continue
            dst = module_of(target)
            here, there = folder_of(path), folder_of(target)
            if there not in FOLDERS:
                faults.append("%s: includes %s, outside %s" % (where, target, listing(FOLDERS)))
                continue
            if dst == src:
                continue
            graph[src].setdefault(dst, (path, target))
            if there not in MAY_INCLUDE[here]:
                faults.append("%s: includes %s: %s/ may include only %s"
                              % (where, target, here, listing(MAY_INCLUDE[here])))
                continue
            if here == "app":
                broken = shape_fault(src, dst)
                if broken:
                    faults.append("%s: includes %s: %s" % (where, target, broken))
    for ring in circles(graph):
        steps = []
        for a, b in zip(ring, ring[1:] + ring[:1]):
            steps.append("%s -> %s" % graph[a][b])
        faults.append("circle of %d modules: %s" % (len(ring), ", ".join(steps)))
    return faults, files


def main(argv):
    if len(argv) > 2:
        print("usage: check-includes.py [TREE]", file=sys.stderr)
        return 2
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.abspath(argv[1] if len(argv) == 2 else os.path.join(here, ".."))
    faults, files = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print("check-includes: %d fault%s" % (len(faults), "" if len(faults) == 1 else "s"))
        return 1
    modules = {module_of(f) for f in files}
    print("check-includes: %d files in %d modules under %s: no circle, no include "
          "reaching up or missing, the window's shape holds"
          % (len(files), len(modules), listing(FOLDERS)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
