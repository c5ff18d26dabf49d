#!/usr/bin/env python3
"""The include-direction check on small trees made here."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "include_layers.py")
LAYERS = ["core", "audio", "present", "game", "render", "scene", "frontend"]


def run_on(files):
    """Runs the check on a tree holding every layer folder plus `files` (path: text)."""
    with tempfile.TemporaryDirectory() as root:
        for folder in LAYERS:
            os.makedirs(os.path.join(root, folder))
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                out.write(text)
        done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return done.returncode, done.stdout


class IncludeLayers(unittest.TestCase):
    def test_each_tree(self):
        cases = [
            # (what, files, exit code, lines printed)
            ("own folder and lower ones", {"render/a.cpp": '#include "render/b.h"\n#include "game/c.h"\n#include "core/d.h"\n'}, 0, []),
            ("the front end may include every folder", {"frontend/ui/a.cpp": '#include "scene/b.h"\n#include "core/c.h"\n'}, 0, []),
            ("system headers and other folders do not count", {"core/a.cpp": '#include <SDL.h>\n#include "tests/x.h"\n#include "local.h"\n'}, 0, []),
            ("one layer up", {"render/a.cpp": '// x\n#include "scene/b.h"\n'}, 1, ["render/a.cpp:2: includes scene/b.h, which stands above render/"]),
            ("from the bottom to the top, in a header deep in a sub-folder",
             {"core/deep/a.h": '  #  include "frontend/shell/x.h"\n'}, 1, ["core/deep/a.h:1: includes frontend/shell/x.h, which stands above core/"]),
            ("audio above game is upward", {"audio/a.cpp": '#include "game/m.h"\n'}, 1, ["audio/a.cpp:1: includes game/m.h, which stands above audio/"]),
        ]
        for what, files, code, lines in cases:
            with self.subTest(what):
                got_code, out = run_on(files)
                self.assertEqual(got_code, code)
                self.assertEqual(out.splitlines(), lines)

    def test_a_tree_without_the_folders_is_refused(self):
        with tempfile.TemporaryDirectory() as root:
            done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        self.assertEqual(done.returncode, 2)
        self.assertIn("does not hold the folders", done.stderr)


if __name__ == "__main__":
    unittest.main()
