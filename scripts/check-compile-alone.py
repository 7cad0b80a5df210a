#!/usr/bin/env python3
"""Compiles files on their own, as a build file by file would: every file the newest run of work
touched, then a share of the rest that moves on at every commit, within a budget.

A unity build (ORVANE_UNITY, the default) compiles a target's files in batches, so a file that
uses a name only an earlier file of its batch included still builds, and the build file by file
(-DORVANE_UNITY=OFF) breaks. This compiles, each on its own:
- every source and header file that the newest run of work changed, however many. CI runs on a
  fresh clone, which holds no record of what an earlier run passed, so the run is read from the
  history itself, from nothing a file says, and from its shape, never from its dates (a clock set
  ahead or back, or a pause in the work, would move commits out of a window of time): HEAD's
  first-parent line back to the newest two merges, then back to where each branch merged among
  them began (that commit included), until nothing more comes in; at most REACH (40) first-parent
  commits, all of them when no merge is among them. Every merge taken brings its whole branch,
  however old that branch's commits are.
  Its cost follows the run's size, not the history's. --since REV names the base by hand.
  Uncommitted changes of tracked files count as touched.
- then the rest of the tree, until the share has used --budget processor seconds (30): first the
  files that include a header the change touched (a header that lost an include leaves a file
  that relied on it to its batch), then the others from a place HEAD's commit id sets, so that
  the whole tree comes round in turn at a bounded cost.
Each source file is compiled with the flags its target gives it (read from the build's
compile_commands.json, where a batch stands for the files it includes), each header alone as C++
with the flags of a file that includes it (else of a file of its folder), with -fsyntax-only.
Files named on the command line are checked instead, all of them.

Usage: scripts/check-compile-alone.py BUILD_DIR [--since REV] [--budget S] [--jobs N] [FILE...]
Exits 1 when a file does not compile alone (its compiler messages are printed), 2 when the build
folder has no compile_commands.json.
"""
import argparse
import concurrent.futures
import json
import os
import re
import resource
import shlex
import subprocess
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDERS = ("src/", "tests/", "tools/", "bench/")
SOURCE = (".cpp", ".cc", ".cxx")
HEADER = (".h", ".hpp")


def git(*args):
    return subprocess.run(["git", "-C", ROOT, *args], capture_output=True, text=True, check=True).stdout


def wanted(name):
    return name.startswith(FOLDERS) and name.endswith(SOURCE + HEADER) and os.path.exists(os.path.join(ROOT, name))


# How many first-parent commits the run may hold at most, so that its cost is bounded whatever
# the history: a run of work here has held up to 32.
REACH = 40
# How many of the newest merges the run holds at least: a run here merges several branches (four
# to ten so far), and the newest may have begun from a commit made after the others were merged.
MERGES = 2


def first_parent_line():
    """HEAD's first-parent line within reach, newest first, as (commit, parents)."""
    line = []
    for row in git("log", "--first-parent", f"--max-count={REACH}", "--format=%H %P", "HEAD").splitlines():
        commit, *parents = row.split()
        line.append((commit, parents))
    return line


def fork_point(parents):
    """Where the branches a merge joined began: the oldest merge base of its first parent with
    each other parent (None when a branch shares no history)."""
    bases = []
    for other in parents[1:]:
        found = subprocess.run(["git", "-C", ROOT, "merge-base", parents[0], other], capture_output=True, text=True)
        if found.returncode != 0:
            return None
        bases.append(found.stdout.strip())
    return bases[0] if len(bases) == 1 else git("merge-base", "--octopus", *bases).strip()


def is_ancestor(older, newer):
    return subprocess.run(["git", "-C", ROOT, "merge-base", "--is-ancestor", older, newer]).returncode == 0


def entered_line_at(commit, line, place):
    """The place on the first-parent line (newest first) of the commit that brought the commit
    in: the commit itself when it is on the line, else the merge that brought its branch; None
    when that lies past the line's end."""
    if commit in place:
        return place[commit]
    before = line[-1][1][:1]  # the first commit past the line's end, when there is one
    if not is_ancestor(commit, line[0][0]) or (before and is_ancestor(commit, before[0])):
        return None
    newer, older = 0, len(line)  # line[newer] holds the commit, line[older] does not (or is past the end)
    while older - newer > 1:
        mid = (newer + older) // 2
        if is_ancestor(commit, line[mid][0]):
            newer = mid
        else:
            older = mid
    return newer


def newest_run():
    """The base of the newest run of work (the commit the run's changes are read against; the
    empty tree when the run reaches a commit with no parent) and a line that says how it was
    found.

    Read from the history's shape, never from its dates, which a clock set ahead or back, or a
    pause in the work, would turn against it. A run here is a stretch of the first-parent line
    that lands together: merges of work branches begun where the run began or from a commit of
    the run, and commits of its own between and after them. So the run reaches from HEAD back to
    the second newest merge, then to where each branch merged in it began (that commit included:
    a branch begun from a merge of the run brings that merge's branch too), until nothing more
    comes in. With no merge in reach, it is every commit in reach."""
    line = first_parent_line()
    place = {commit: i for i, (commit, _) in enumerate(line)}
    merges = [i for i, (_, parents) in enumerate(line) if len(parents) > 1][:MERGES]
    if merges:
        oldest = merges[-1]
        why = f"back to the newest {len(merges)} merge(s), to {line[oldest][0][:12]}"
    else:
        oldest = len(line) - 1
        why = f"no merge among the newest {len(line)} first-parent commit(s), so all of them"
    i = 0
    while i <= oldest:  # the merges of the run, those the fork points bring in included
        commit, parents = line[i]
        fork = fork_point(parents) if len(parents) > 1 else None
        at = entered_line_at(fork, line, place) if fork else None
        if at is not None and at > oldest:
            oldest = at
            why += f", back to {line[at][0][:12]}, where a branch merged by {commit[:12]} began"
        i += 1
    first = line[oldest]
    if first[1]:
        return first[1][0], f"{oldest + 1} commit(s) of the first-parent line since {first[1][0][:12]}: {why}"
    shallow = git("rev-parse", "--is-shallow-repository").strip() == "true"
    note = " (a shallow clone: the history before it is cut, so all it holds counts)" if shallow else ""
    return (git("hash-object", "-t", "tree", "/dev/null").strip(),
            f"{oldest + 1} commit(s) of the first-parent line from {first[0][:12]}, which has no parent{note}: {why}")


def changed_files(since):
    """The source and header files that differ from since (the working tree's, so uncommitted
    changes count; a file changed and changed back counts for nothing), relative to ROOT: every
    one a commit of the change touched, those a merge brought in included."""
    diff = git("diff", "--name-only", "--no-renames", "--diff-filter=AM", since, "--")
    return sorted({name for name in diff.split("\n") if wanted(name)})


def rest_of_the_tree(touched):
    """Every other file of the tree, from the place the newest commit chooses, so that the whole
    tree comes round in turn; those that include a header the change touched go first (a header
    that lost an include can leave a file that relied on it to its batch)."""
    every = sorted(n for n in git("ls-files", *FOLDERS).split("\n") if wanted(n) and n not in touched)
    if not every:
        return []
    turn = int(git("rev-parse", "HEAD").strip()[:8], 16) % len(every)
    every = every[turn:] + every[:turn]
    headers = {os.path.basename(n) for n in touched if n.endswith(HEADER)}
    include = re.compile(r'^\s*#\s*include\s+"(?:[^"]*/)?([^"/]+)"', re.M)

    def includes_a_touched_header(name):
        with open(os.path.join(ROOT, name), encoding="utf-8", errors="replace") as f:
            return any(m.group(1) in headers for m in include.finditer(f.read()))
    first = [n for n in every if headers and includes_a_touched_header(n)]
    taken = set(first)
    return first + [n for n in every if n not in taken]


def children_seconds():
    """The processor seconds (user + system) of the finished child processes so far."""
    used = resource.getrusage(resource.RUSAGE_CHILDREN)
    return used.ru_utime + used.ru_stime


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
    parser = argparse.ArgumentParser(description="Compile each file of the change on its own, then a share of the rest.")
    parser.add_argument("build")
    parser.add_argument("--since")
    parser.add_argument("--budget", type=float, default=30, help="processor seconds for the rest of the tree")
    parser.add_argument("--jobs", type=int, default=int(os.environ.get("JOBS", "2")))
    parser.add_argument("files", nargs="*")
    opts = parser.parse_intermixed_args()
    if not os.path.exists(os.path.join(opts.build, "compile_commands.json")):
        print(f"check-compile-alone: no compile_commands.json in {opts.build}", file=sys.stderr)
        return 2
    rest = []
    if opts.files:
        files = [os.path.relpath(os.path.abspath(f), ROOT) for f in opts.files]
        said = "the named files"
    else:
        try:
            if opts.since:
                since = git("rev-parse", "--verify", opts.since + "^{commit}").strip()
                said, how = f"the change since {since[:12]}", "named by --since"
            else:
                since, how = newest_run()
                said = f"the newest run of work since {since[:12]}"
            print(f"check-compile-alone: the change: {how}")
            files = changed_files(since)
        except subprocess.CalledProcessError as e:
            print(f"check-compile-alone: no change to read ({e.stderr.strip()}); only the tree's turn")
            said, files = "no change", []
        rest = rest_of_the_tree(set(files))
    by_file, by_folder = compile_entries(opts.build)
    unbuilt = []

    def job(name):
        path = os.path.normpath(os.path.join(ROOT, name))
        entry = by_file.get(path)
        if not entry and path.endswith(HEADER):
            entry = includer_entry(by_file, path)
        entry = entry or by_folder.get(os.path.dirname(path))
        if not entry:
            unbuilt.append(name)  # a file this build does not compile (a fuzz program, say)
            return None
        return name, alone_command(entry[0], path), entry[1]

    failed = []

    def check(name):
        item = job(name)
        if not item:
            return False
        name, cmd, directory = item
        done = subprocess.run(cmd, cwd=directory, capture_output=True, text=True)
        if done.returncode != 0:
            failed.append(name)
            print(f"{name}: does not compile on its own (a unity batch hid it):\n{done.stdout}{done.stderr}", flush=True)
        return True

    started, cpu_started = time.time(), children_seconds()
    jobs = max(1, opts.jobs)
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        touched = sum(pool.map(check, files))
    # The rest: each job takes the next file while the share is within its budget (a job's last
    # file may end past it).
    cpu_rest = children_seconds()
    queue, lock, turn = iter(rest), threading.Lock(), []

    def take_turns():
        while children_seconds() - cpu_rest < opts.budget:
            with lock:
                name = next(queue, None)
            if name is None:
                return
            if check(name):
                with lock:
                    turn.append(name)
    workers = [threading.Thread(target=take_turns) for _ in range(jobs)]
    for w in workers:
        w.start()
    for w in workers:
        w.join()
    if unbuilt:
        print(f"check-compile-alone: not compiled by this build, left out: {' '.join(sorted(unbuilt))}")
    if rest:
        print(f"check-compile-alone: the rest of the tree's turn: {len(turn)} of {len(rest)} file(s), "
              f"from {turn[0] if turn else rest[0]}, in {children_seconds() - cpu_rest:.0f} processor s "
              f"(a budget of {opts.budget:g})")
    print(f"check-compile-alone: {touched} file(s) of {said} and {len(turn)} of the rest compiled alone in "
          f"{time.time() - started:.0f} s wall, {children_seconds() - cpu_started:.0f} s processor; "
          f"{len(failed)} failed{': ' + ' '.join(sorted(failed)) if failed else ''}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
