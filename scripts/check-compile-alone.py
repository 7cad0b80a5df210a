#!/usr/bin/env python3
"""Compiles a few files on their own each run, as a build file by file would: the latest change's
first, then a share of the rest that moves on at every commit.

A unity build (ORVANE_UNITY, the default) compiles a target's files in batches, so a file that
uses a name only an earlier file of its batch included still builds, and the build file by file
(-DORVANE_UNITY=OFF) breaks. Checking every file alone costs a build of its own (several
processor seconds a file: each parses Qt's or GoogleTest's headers again), so a run checks at most
--most files (12): those the newest commits touched, newest first (the commits within --hours,
12, of the newest: the session being submitted), or those since --since REV; and while there is
room, a share of every other file, chosen by the newest commit, so that the whole tree comes round
in turn. Each source file is compiled with the flags its target gives it (read from the build's
compile_commands.json, where a batch stands for the files it includes), each header alone as C++
with the flags of a file that includes it (else of a file of its folder), with -fsyntax-only.
Files named on the command line are checked instead, all of them.

Usage: scripts/check-compile-alone.py BUILD_DIR [--since REV] [--hours H] [--most N] [--jobs N] [FILE...]
Exits 1 when a file does not compile alone (its compiler messages are printed), 2 when the build
folder has no compile_commands.json.
"""
import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDERS = ("src/", "tests/", "tools/", "bench/")
SOURCE = (".cpp", ".cc", ".cxx")
HEADER = (".h", ".hpp")


def git(*args):
    return subprocess.run(["git", "-C", ROOT, *args], capture_output=True, text=True, check=True).stdout


def wanted(name):
    return name.startswith(FOLDERS) and name.endswith(SOURCE + HEADER) and os.path.exists(os.path.join(ROOT, name))


def changed_files(since, hours):
    """The source and header files the change touched that still exist, relative to ROOT, those of
    the newest commit first (a merge's are what it brought in)."""
    if not since:
        newest = int(git("log", "-1", "--format=%ct", "HEAD").strip())
        commits = git("rev-list", "--first-parent", f"--since={newest - int(hours * 3600)}", "HEAD").split()
        first = commits[-1] if commits else "HEAD"
        parents = git("rev-list", "--parents", "-n", "1", first).split()
        since = parents[1] if len(parents) > 1 else git("hash-object", "-t", "tree", "/dev/null").strip()
    log = git("log", "--first-parent", "-m", "--diff-filter=AMR", "--name-only", "--format=", f"{since}..HEAD")
    names = []
    for name in log.split("\n"):
        if wanted(name) and name not in names:
            names.append(name)
    return names


def turn_of_the_tree(count, skip):
    """count files of the whole tree besides skip: the share the newest commit chooses."""
    every = sorted(n for n in git("ls-files", *FOLDERS).split("\n") if wanted(n) and n not in skip)
    if not every or count <= 0:
        return []
    shares = max(1, -(-len(every) // count))
    turn = int(git("rev-parse", "HEAD").strip()[:8], 16) % shares
    return every[turn::shares][:count]


def compile_entries(build):
    """Each source file's compile command, and a command for each folder (the flags of a file of
    that folder's target, for its headers). Batches stand for the files they include."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    by_file, by_folder = {}, {}
    for e in entries:
        args = shlex.split(e["command"]) if "command" in e else list(e["arguments"])
        compiled = os.path.normpath(os.path.join(e["directory"], e["file"]))
        files = [compiled]
        if "/Unity/unity_" in compiled:
            with open(compiled, encoding="utf-8", errors="replace") as f:
                files = [os.path.normpath(p) for p in re.findall(r'#include\s+"([^"]+)"', f.read())]
        for path in files:
            by_file.setdefault(path, (args, e["directory"]))
            by_folder.setdefault(os.path.dirname(path), (args, e["directory"]))
    return by_file, by_folder


def includer_entry(by_file, header):
    """The compile entry of a source file that includes the header (a header may need what its
    users define, a test program's own settings say), of its folder first; None when none does."""
    include = re.compile(r'#\s*include\s+"(?:[^"]*/)?' + re.escape(os.path.basename(header)) + '"')
    folder = os.path.dirname(header)
    for path in sorted(by_file, key=lambda p: (os.path.dirname(p) != folder, p)):
        if path.endswith(SOURCE) and os.path.exists(path):
            with open(path, encoding="utf-8", errors="replace") as f:
                if include.search(f.read()):
                    return by_file[path]
    return None


def alone_command(args, path):
    """The compiler with the entry's flags, for path alone, only checked (no object written)."""
    out, skip = [args[0]], False
    for a in args[1:]:
        if skip:
            skip = False
            continue
        if a in ("-o", "-c", "-MF", "-MT", "-MQ"):
            skip = a != "-c"
            continue
        if a in ("-MD", "-MMD") or a.endswith(SOURCE) or a.endswith(".cxx"):
            continue
        out.append(a)
    if path.endswith(HEADER):
        # Included by an empty file: "#pragma once" in the main file is a warning of its own.
        return out + ["-fsyntax-only", "-x", "c++", "-include", path, "/dev/null"]
    return out + ["-fsyntax-only", path]


def main():
    parser = argparse.ArgumentParser(description="Compile each file of the latest change on its own.")
    parser.add_argument("build")
    parser.add_argument("--since")
    parser.add_argument("--hours", type=float, default=12)
    parser.add_argument("--most", type=int, default=12)
    parser.add_argument("--jobs", type=int, default=int(os.environ.get("JOBS", "2")))
    parser.add_argument("files", nargs="*")
    opts = parser.parse_intermixed_args()
    if not os.path.exists(os.path.join(opts.build, "compile_commands.json")):
        print(f"check-compile-alone: no compile_commands.json in {opts.build}", file=sys.stderr)
        return 2
    if opts.files:
        files = [os.path.relpath(os.path.abspath(f), ROOT) for f in opts.files]
    else:
        try:
            files = changed_files(opts.since, opts.hours)[:opts.most]
        except subprocess.CalledProcessError as e:  # a history too short for the window
            print(f"check-compile-alone: no change to read ({e.stderr.strip()}); only the tree's turn")
            files = []
        files += turn_of_the_tree(opts.most - len(files), set(files))
    by_file, by_folder = compile_entries(opts.build)
    work, unbuilt = [], []
    for name in files:
        path = os.path.normpath(os.path.join(ROOT, name))
        entry = by_file.get(path)
        if not entry and path.endswith(HEADER):
            entry = includer_entry(by_file, path)
        entry = entry or by_folder.get(os.path.dirname(path))
        if entry:
            work.append((name, alone_command(entry[0], path), entry[1]))
        else:
            unbuilt.append(name)  # a file this build does not compile (a fuzz program, say)

    def check(item):
        name, cmd, directory = item
        done = subprocess.run(cmd, cwd=directory, capture_output=True, text=True)
        return name, done.returncode, done.stdout + done.stderr

    started = time.time()
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, opts.jobs)) as pool:
        for name, code, said in pool.map(check, work):
            if code != 0:
                failed.append(name)
                print(f"{name}: does not compile on its own (a unity batch hid it):\n{said}")
    if unbuilt:
        print(f"check-compile-alone: not compiled by this build, left out: {' '.join(unbuilt)}")
    print(f"check-compile-alone: {len(work)} file(s) of the change compiled alone in {time.time() - started:.0f} s, "
          f"{len(failed)} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
