#!/usr/bin/env python3
"""Lists the program-wide mutable data of the layer libraries that no test list puts back.

Before every test the program state is put back as it was when the test program started
(tests/support/ProgramState*.cpp, one list per layer). A list kept by hand misses what nobody
remembered to add; this check reads the truth from the built libraries instead: every object
symbol that `nm` finds in a writable data section (.data, .bss and the thread-local ones, not
the read-only-after-relocation .data.rel.ro) of a layer library, unless the sources declare it
const at namespace scope (a const string needs a constructor, so it sits in .bss too) or a reference, is
either put back by a list or
named, with its reason, in tests/support/ProgramStateExempt.txt. Anything else is reported and
the check fails.

A list names what it puts back by the Keep/KeepUnset calls' arguments, or, for what it reaches
through a function (file-local data, a function's static), by a comment line
    // puts back: <symbol as nm prints it>
The exemption file holds one line per symbol:
    <library> <symbol as nm prints it> -- <why no test needs it put back>

Usage: scripts/check-program-state.py [BUILD_DIR]   (default: build)
Exits 1 when a symbol is neither listed nor exempt (or an exemption line cannot be read); 2
when the build folder has no layer library. An exemption or a list naming data no library has
is noted (a stale entry hides nothing, but says something that is no longer true).
"""
import glob
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LISTS = os.path.join(ROOT, "tests", "support")
EXEMPT = os.path.join(LISTS, "ProgramStateExempt.txt")
# The layer libraries, bottom to top, by their CMake target names.
LAYERS = ["platform_base", "platform", "model", "link", "controls", "grid", "output_page",
          "input_page", "shell"]
WRITABLE = re.compile(r"^\.(data|bss|tdata|tbss)(\..*)?$")
# Compiler-made data: exception-handling references, the guards of function statics (the static
# itself is listed), and type information that .data.rel.ro did not catch.
MADE_BY_COMPILER = ("DW.ref.", "guard variable for ", "typeinfo for ", "typeinfo name for ",
                    "vtable for ", "VTT for ", "construction vtable for ", "__tls_guard",
                    # Qt's own type-registration caches, made from its headers in every library
                    # that connects a signal of such a type: Qt's state, not the program's.
                    "QtPrivate::", "QMetaTypeIdQObject<")
SOURCES = os.path.join(ROOT, "src")


def plain_name(symbol):
    """The symbol without the library's ABI tags, as the source names it."""
    return symbol.replace("[abi:cxx11]", "")


def const_names():
    """Names declared const at namespace scope in the sources (a const string or table that
    needs a constructor lands in .bss all the same, but nothing can change it)."""
    decl = re.compile(r"(?:^|[;{}])\s*(?:extern\s+|static\s+|inline\s+)*const\s+(?:[\w:]+(?:<[^;>]*>)?\s*)+?"
                      r"(?:\*\s*const\s+)?([A-Za-z_]\w*)\s*(?:\[[^\]]*\]\s*)*(?:=|;|\{|\()", re.M)
    # A reference cannot be bound again; what it names is listed under its own name.
    ref = re.compile(r"(?:^|[;{}])\s*(?:extern\s+)?[\w:<>]+\s*(?:\(\s*&\s*([A-Za-z_]\w*)\s*\)|&\s*([A-Za-z_]\w*))"
                     r"\s*(?:\[[^\]]*\]\s*)*(?:=|;)", re.M)
    names = set()
    texts = []
    for path in glob.glob(os.path.join(SOURCES, "**", "*.[ch]*"), recursive=True):
        text = open(path, encoding="utf-8", errors="replace").read()
        texts.append(text)
        for m in decl.finditer(text):
            names.add(m.group(1))
        for m in ref.finditer(text):
            names.add(m.group(1) or m.group(2))
    return names, texts


def is_const(symbol, consts):
    """Whether the sources declare the symbol const (or as a reference). A function's static
    counts when a file that has the function declares it "static const" or "static constexpr"."""
    names, texts = consts
    plain = symbol.replace("(anonymous namespace)::", "")
    last = plain.rsplit("::", 1)[-1]
    if "(" not in plain:
        return last in names
    function = plain.split("(", 1)[0].rsplit("::", 1)[-1]
    local = re.compile(r"\bstatic\s+(?:const|constexpr)\s+[^;=({]*?\b" + re.escape(last) + r"\s*(?:\[[^\]]*\]\s*)*(?:=|;|\{|\()")
    has_function = re.compile(r"\b" + re.escape(function) + r"\s*\(")
    return any(has_function.search(t) and local.search(t) for t in texts)


def library_symbols(path):
    """The writable data symbols the library defines."""
    out = subprocess.run(["nm", "-f", "sysv", "-C", "--defined-only", path],
                         capture_output=True, text=True, check=True).stdout
    names = set()
    for line in out.splitlines():
        fields = [f.strip() for f in line.split("|")]
        if len(fields) < 7 or fields[3] not in ("OBJECT", "TLS"):
            continue
        name, section = fields[0], fields[6]
        if section.startswith(".data.rel.ro") or not WRITABLE.match(section):
            continue
        if name.startswith(MADE_BY_COMPILER):
            continue
        names.add(plain_name(name))
    return names


def listed_symbols():
    """What the lists put back: Keep(...) and KeepUnset(...) arguments and "puts back:" lines."""
    names = {}
    for path in sorted(glob.glob(os.path.join(LISTS, "ProgramState?*.cpp"))):
        text = open(path, encoding="utf-8").read()
        for m in re.finditer(r"\bKeep(?:Unset)?\(\s*([A-Za-z_][\w:]*)\s*\)", text):
            names.setdefault(m.group(1), os.path.basename(path))
        for m in re.finditer(r"//\s*puts back:\s*(.+)", text):
            names.setdefault(m.group(1).strip(), os.path.basename(path))
    return names


def exemptions():
    """(library, symbol) -> reason, and the lines that could not be read."""
    table, bad = {}, []
    for n, line in enumerate(open(EXEMPT, encoding="utf-8"), 1):
        line = line.rstrip("\n")
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        head, sep, reason = line.partition(" -- ")
        lib, _, symbol = head.strip().partition(" ")
        if not sep or not reason.strip() or lib not in LAYERS or not symbol.strip():
            bad.append(f"{os.path.basename(EXEMPT)}:{n}: want '<library> <symbol> -- <reason>': {line}")
            continue
        table[(lib, symbol.strip())] = reason.strip()
    return table, bad


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    found = {}
    for lib in LAYERS:
        paths = glob.glob(os.path.join(build, "src", "**", f"lib{lib}.a"), recursive=True)
        if paths:
            found[lib] = library_symbols(paths[0])
    if not found:
        print(f"check-program-state: no layer library under {build}/src", file=sys.stderr)
        return 2
    listed = listed_symbols()
    exempt, problems = exemptions()

    consts = const_names()
    every = {name for names in found.values() for name in names}
    for lib in LAYERS:
        for name in sorted(found.get(lib, ())):
            if is_const(name, consts):
                continue
            if name not in listed and (lib, name) not in exempt:
                problems.append(f"{lib}: {name}: program-wide data that no list in "
                                f"tests/support/ProgramState*.cpp puts back before each test "
                                f"and {os.path.basename(EXEMPT)} does not name")
    # Stale entries, only for the libraries this build has (a build without the window layers
    # cannot judge theirs). Noted, not failed: an optimised build may drop data the code no
    # longer reaches.
    stale = []
    for (lib, name) in sorted(exempt):
        if lib in found and name not in found[lib]:
            stale.append(f"{os.path.basename(EXEMPT)}: {lib} {name}: no such data in the library")
    if set(found) == set(LAYERS):
        for name, where in sorted(listed.items()):
            if name not in every:
                stale.append(f"{where}: {name}: no library has such program-wide data")
    for p in stale:
        print(f"note: {p}")
    for p in problems:
        print(p)
    if problems:
        print(f"check-program-state: {len(problems)} problem(s); put the data back in its "
              "layer's list (tests/support/ProgramState<Layer>.cpp) or exempt it with a reason")
        return 1
    total = sum(len(v) for v in found.values())
    print(f"check-program-state: {total} program-wide data symbols of {len(found)} libraries, "
          "each put back or exempt")
    return 0


if __name__ == "__main__":
    sys.exit(main())
