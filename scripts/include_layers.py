#!/usr/bin/env python3
"""Checks that the program's folders include one another in one direction.

The folders stand in layers, from the bottom: core, audio, present, game,
render, scene, frontend. A source file may include headers of its own folder
and of the folders below it, never of one above: what a lower layer needs
from a higher one is passed in. Prints each include that points upward as
"file:line: includes header, which stands above folder" and exits 1 when
there is any.
"""
import argparse
import os
import re
import sys

LAYERS = ["core", "audio", "present", "game", "render", "scene", "frontend"]
SOURCE_ENDINGS = (".h", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/')


def upward_includes(root):
    """(file, line number, included header, folder) for every include of a higher folder."""
    found = []
    for level, folder in enumerate(LAYERS):
        top = os.path.join(root, folder)
        for directory, _, files in os.walk(top):
            for name in sorted(files):
                if not name.endswith(SOURCE_ENDINGS):
                    continue
                path = os.path.join(directory, name)
                with open(path, encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        if match and match.group(1) in LAYERS and LAYERS.index(match.group(1)) > level:
                            header = line.split('"')[1]
                            found.append((os.path.relpath(path, root), number, header, folder))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root", help="the source tree's top folder")
    args = parser.parse_args()
    if not all(os.path.isdir(os.path.join(args.root, folder)) for folder in LAYERS):
        print(f"include_layers: {args.root} does not hold the folders {', '.join(LAYERS)}", file=sys.stderr)
        return 2
    found = upward_includes(args.root)
    for path, number, header, folder in found:
        print(f"{path}:{number}: includes {header}, which stands above {folder}/")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
