#!/usr/bin/env python3
"""Lists circles of calls between the program's source files.

A file calls another when its object file uses a function that the other's
object file defines. Functions defined in headers (inline, templates) are
weak symbols in every object that uses them and are left out, as are data:
only calls between source files count. Prints each circle as its files, one
circle a line, and exits 1 when any circle reaches into the folder given by
--fail-under (default frontend/).
"""
import argparse
import os
import subprocess
import sys


def symbols(obj):
    out = subprocess.run(["nm", "--defined-only", "-g", obj], capture_output=True, text=True, check=True).stdout
    defined = {line.split()[2] for line in out.splitlines() if len(line.split()) == 3 and line.split()[1] == "T"}
    out = subprocess.run(["nm", "-u", obj], capture_output=True, text=True, check=True).stdout
    used = {line.split()[-1] for line in out.splitlines() if line.strip()}
    return defined, used


def source_name(path):
    """frontend/ui/menu.cpp for .../pimbly_lib.dir/frontend/ui/menu.cpp.o."""
    path = os.path.normpath(path).replace(os.sep, "/")[: -len(".o")]
    marker = path.rfind(".dir/")
    return path[marker + len(".dir/"):] if marker >= 0 else path


def circles(graph):
    """Strongly connected components of more than one file (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph[v]):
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
            if len(component) > 1:
                found.append(sorted(component))

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("objects", nargs="+",
                        help="the library's object files, or the folder that holds them (.../pimbly_lib.dir)")
    parser.add_argument("--fail-under", default="frontend/", help="a circle touching this folder fails")
    args = parser.parse_args()

    paths = []
    for given in args.objects:
        if os.path.isdir(given):
            paths += [os.path.join(root, name) for root, _, files in os.walk(given) for name in files]
        else:
            paths.append(given)
    objects = {source_name(path): symbols(path) for path in paths if path.endswith(".cpp.o")}
    if not objects:
        print("call_circles: no object files given", file=sys.stderr)
        return 2

    definer = {}
    for source, (defined, _) in objects.items():
        for symbol in defined:
            definer[symbol] = source
    graph = {source: {definer[s] for s in used if s in definer and definer[s] != source}
             for source, (_, used) in objects.items()}

    failed = False
    for circle in circles(graph):
        print("circle: " + " ".join(circle))
        failed = failed or any(f.startswith(args.fail_under) for f in circle)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
