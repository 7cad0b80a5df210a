#!/usr/bin/env python3
"""Lists file-local function names that two files of one target share with other parameters.

A unity build compiles a target's files in batches, several .cpp files in one translation unit.
Two file-local helpers (anonymous namespace or `static`) of the same name in two files of one
batch become overloads of each other: a call in one file can then bind to the other file's
helper without a word from the compiler, and which files share a batch changes whenever a file
is added or a batch size changes. So within a target, files compiled alone included, no two
files may have file-local functions of one name unless they share a parameter list (then one
batch holding both is a redefinition, which the compiler reports).

Usage: scripts/check-local-names.py [--all] [BUILD_DIR]   (default: build)
The build folder must be configured (its compile_commands.json tells which files make up which
target). Exits 1 when any name is shared with no parameter list in common, 2 when the build
folder cannot be read. --all also lists the names shared with the same parameters.

The reading is lexical, not a C++ parser: comments, strings and preprocessor lines are dropped,
braces are followed to know the scope, and a declaration at namespace scope whose first
top-level parenthesis follows a plain name is a function.
"""
import json
import os
import re
import sys
from collections import defaultdict

TOKEN = re.compile(r"[A-Za-z_]\w*|::|->|\d[\w.']*|\S")
KEYWORDS_NOT_NAMES = {
    "if", "for", "while", "switch", "return", "sizeof", "alignof", "decltype", "noexcept",
    "static_assert", "operator", "alignas", "throw", "catch", "template", "typename",
}


def strip_source(text):
    """Drops comments, string and character literals, and preprocessor lines."""
    out = []
    i, n = 0, len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if at_line_start and c == "#":
            # A directive, with its continuation lines.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append("\n")
                    i += 1
                i += 1
            continue
        if c == "/" and text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if c == "/" and text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(" " + "\n" * text.count("\n", i, end))  # keeps the line numbers
            i = end
            continue
        if c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if m:
                end = text.find(")" + m.group(1) + '"', i)
                end = n if end < 0 else end + len(m.group(1)) + 2
                out.append('""' + "\n" * text.count("\n", i, end))
                i = end
                continue
        if c in "\"'":
            # A digit separator (1'000) is no literal.
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum():
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            i = j + 1
            out.append('""')
            continue
        if c == "\n":
            at_line_start = True
        elif not c.isspace():
            at_line_start = False
        out.append(c)
        i += 1
    return "".join(out)


def function_name(header):
    """(name, parameter types) of a namespace-scope declaration of a free function; else None."""
    depth = 0
    for k, tok in enumerate(header):
        if tok == "=" and depth == 0:
            return None  # a variable with an initialiser (a lambda, a std::function, ...)
        if tok == "<":
            depth += 1
        elif tok == ">" and depth > 0:
            depth -= 1
        elif tok == "(" and depth == 0:
            if k == 0:
                return None
            name = header[k - 1]
            if not re.fullmatch(r"[A-Za-z_]\w*", name) or name in KEYWORDS_NOT_NAMES:
                return None
            if k >= 2 and header[k - 2] in ("::", "operator", "~"):
                return None  # a member defined outside its class, an operator, a destructor
            if re.fullmatch(r"[A-Z0-9_]+", name):
                return None  # a macro (TEST_F, Q_DECLARE_METATYPE, ...)
            return name, parameter_types(header[k + 1:])
    return None


BUILTIN_TYPES = {"void", "bool", "char", "short", "int", "long", "float", "double", "signed", "unsigned",
                 "auto", "const", "volatile", "wchar_t", "char16_t", "char32_t"}


def parameter_types(tokens):
    """The parameter list's types, names and default values left out: "(const QString&,int)"."""
    params, current, depth = [], [], 0
    for tok in tokens:
        if tok in "(<[{":
            depth += 1
        elif tok in ")>]}":
            if depth == 0:
                break
            depth -= 1
        if tok == "," and depth == 0:
            params.append(current)
            current = []
        else:
            current.append(tok)
    params.append(current)
    types = []
    for p in params:
        if "=" in p:
            p = p[: p.index("=")]
        # The last plain name is the parameter's own name unless it is the type itself.
        if len(p) > 1 and re.fullmatch(r"[A-Za-z_]\w*", p[-1]) and p[-1] not in BUILTIN_TYPES and p[-2] != "::":
            p = p[:-1]
        types.append("".join(p))
    return "(" + ",".join(t for t in types if t not in ("", "void")) + ")"


def local_functions(path):
    """{name: [(line, parameter types), ...]} of the functions of `path` with internal linkage."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = strip_source(f.read())
    found = defaultdict(list)
    # Each scope: (kind, internal) where kind is "ns" (namespace or file scope) or "other".
    scopes = [("ns", False)]
    header = []
    header_line = 1
    line = 1
    pos = 0
    for m in TOKEN.finditer(text):
        line += text.count("\n", pos, m.start())
        pos = m.start()
        tok = m.group(0)
        kind, internal = scopes[-1]
        if kind != "ns":
            if tok == "{":
                scopes.append(("other", internal))
            elif tok == "}":
                scopes.pop()
                header = []
            continue
        if tok in ("{", ";"):
            fn = function_name(header)
            if fn and (internal or "static" in header[: header.index(fn[0])]):
                found[fn[0]].append((header_line, fn[1]))
            if tok == "{":
                if header and header[0] == "namespace" or header[:2] == ["inline", "namespace"]:
                    anonymous = header[-1] == "namespace"
                    scopes.append(("ns", internal or anonymous))
                elif header[:2] == ["extern", '""']:
                    scopes.append(("ns", internal))
                else:
                    scopes.append(("other", internal))
            header = []
        elif tok == "}":
            if len(scopes) > 1:
                scopes.pop()
            header = []
        else:
            if not header:
                header_line = line
            header.append(tok)
    return found


def targets_of(build_dir):
    """{target: [source, ...]} from the build's compile commands (unity batches opened up)."""
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as f:
        commands = json.load(f)
    targets = defaultdict(set)
    for c in commands:
        out = c.get("output") or (re.search(r"\s-o\s+(\S+)", c.get("command", "")) or [None, ""])[1]
        m = re.search(r"CMakeFiles/([^/]+)\.dir/", out)
        if not m:
            continue
        target = m.group(1)
        src = c["file"] if os.path.isabs(c["file"]) else os.path.join(c["directory"], c["file"])
        if "/Unity/unity_" in src:
            with open(src, encoding="utf-8") as u:
                for inc in re.findall(r'#include\s+"([^"]+)"', u.read()):
                    targets[target].add(inc)
        else:
            targets[target].add(src)
    return targets


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("-")]
    show_all = "--all" in sys.argv[1:]
    build_dir = args[0] if args else "build"
    try:
        targets = targets_of(build_dir)
    except (OSError, ValueError) as e:
        print(f"check-local-names: cannot read {build_dir}/compile_commands.json ({e}); configure the build first",
              file=sys.stderr)
        return 2
    root = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    clashes = 0
    for target in sorted(targets):
        owners = defaultdict(list)  # name -> [(file, line, {signature})]
        for src in sorted(targets[target]):
            if not src.endswith((".cpp", ".cc", ".cxx")) or not os.path.exists(src):
                continue
            for name, decls in local_functions(src).items():
                rel = os.path.relpath(os.path.realpath(src), root)
                owners[name].append((rel, decls[0][0], {sig for _, sig in decls}))
        for name in sorted(owners):
            files = owners[name]
            if len(files) < 2:
                continue
            # Two files whose helpers share no signature would overload each other in one batch,
            # silently; a shared signature is a redefinition the compiler reports.
            silent = any(not (a[2] & b[2]) for i, a in enumerate(files) for b in files[i + 1:])
            if silent:
                clashes += 1
            if silent or show_all:
                where = ", ".join(f"{f}:{ln} {'/'.join(sorted(sigs))}" for f, ln, sigs in files)
                print(f"{target}: {name}{'' if silent else ' (same signature)'}: {where}")
    if clashes:
        print(f"check-local-names: {clashes} file-local name(s) shared by files of one target with another "
              "signature; give each helper a name of its own or share one from a kit", file=sys.stderr)
        return 1
    print(f"check-local-names: no file-local name shared within a target with another signature "
          f"({len(targets)} targets)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
