#!/usr/bin/env python3
"""Every script the README and the docs give as a command exists and can be run as written: its
run bit set in the tree and in the repository, so that a fresh clone runs it too (a script
without it answers "Permission denied")."""
import os
import re
import subprocess
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
# A path of the repository's scripts as the texts write it, in backticks or a command block.
SCRIPT = re.compile(r"(?<![\w/.-])((?:scripts|bench|tests/support)/[\w.-]+\.(?:sh|py))\b")


def named_scripts():
    texts = ["README.md"] + sorted(os.path.join("docs", n) for n in os.listdir(os.path.join(ROOT, "docs"))
                                   if n.endswith(".md"))
    named = {}
    for text in texts:
        with open(os.path.join(ROOT, text), encoding="utf-8") as f:
            for path in SCRIPT.findall(f.read()):
                named.setdefault(path, text)
    return named


class ReadmeCommands(unittest.TestCase):
    def test_every_named_script_runs_as_written(self):
        named = named_scripts()
        self.assertIn("scripts/setup.sh", named)  # the reading finds what the texts name
        in_git = subprocess.run(["git", "-C", ROOT, "rev-parse", "--is-inside-work-tree"],
                                capture_output=True, text=True).returncode == 0
        for path, text in sorted(named.items()):
            with self.subTest(script=path, named_in=text):
                full = os.path.join(ROOT, path)
                self.assertTrue(os.path.isfile(full), f"{text} names {path}, which is not there")
                self.assertTrue(os.access(full, os.X_OK), f"{path} has no run bit")
                if in_git:
                    mode = subprocess.run(["git", "-C", ROOT, "ls-files", "-s", "--", path],
                                          capture_output=True, text=True).stdout.split()[:1]
                    self.assertEqual(mode, ["100755"], f"{path}: the repository does not keep its run bit")


if __name__ == "__main__":
    unittest.main()
