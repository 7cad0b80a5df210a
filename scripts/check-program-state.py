#!/usr/bin/env python3
"""Lists the program-wide mutable data of the layer libraries that no test list puts back.

Before every test the program state is put back as it was when the test program started
(tests/support/ProgramState*.cpp, one list per layer). A list kept by hand misses what nobody
remembered to add; this check reads the truth from the built libraries instead: every object
symbol that `nm` finds in a writable data section (.data, .bss and the thread-local ones, not
the read-only-after-relocation .data.rel.ro) of a layer library, unless the files it was compiled
from (or a header) declare it, by its qualified name, const at namespace or class scope (a const
string needs a constructor, so it sits in .bss too) or a reference, is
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
ANONYMOUS = "(anonymous namespace)"


def read_text(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def plain_name(symbol):
    """The symbol without the library's ABI tags, as the source names it."""
    return symbol.replace("[abi:cxx11]", "")


def strip_code(text):
    """The text with comments, string and character literals blanked (same length, lines kept),
    so that their braces and words count for nothing."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i)
            j = n if end < 0 else end + len(m.group(1)) + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + " " * max(0, j - i - 2) + (c if j - i >= 2 else ""))
            i = j
        else:
            out.append(c)
            i += 1
    # Preprocessor lines (and their continuations) declare nothing and may hold a lone brace.
    lines = "".join(out).split("\n")
    continued = False
    for k, line in enumerate(lines):
        if continued or line.lstrip().startswith("#"):
            continued = line.endswith("\\")
            lines[k] = " " * len(line)
    return "\n".join(lines)


# What opens a brace: a namespace (named, nested or anonymous) or a class; anything else (a
# function, an initialiser, an enum) is no scope a program-wide name is declared in.
NAMESPACE_OPEN = re.compile(r"(?:^|[;{}])\s*(?:inline\s+)?namespace\s*((?:[A-Za-z_]\w*\s*::\s*)*[A-Za-z_]\w*)?\s*$")
CLASS_OPEN = re.compile(r"(?:^|[;{}>])\s*(?:class|struct|union)\s+(?:\[\[[^\]]*\]\]\s*|alignas\([^)]*\)\s*)*"
                        r"([A-Za-z_]\w*)\s*(?:final\s*)?(?::[^;{}]*)?$")


def scopes(code):
    """For each offset of the code, the scope it is in: a tuple of the names of the enclosing
    namespaces and classes ("(anonymous namespace)" for an unnamed one), or None inside any
    other braces. Returned as a list of (offset, scope) at every change."""
    changes = [(0, ())]
    stack = [()]
    last = 0
    for m in re.finditer(r"[{}]", code):
        at = m.start()
        if m.group() == "}":
            if len(stack) > 1:
                stack.pop()
        else:
            outer = stack[-1]
            head = code[last:at]
            cut = max(head.rfind(";"), head.rfind("}"), head.rfind("{"))
            head = head[cut + 1:] if cut >= 0 else head
            ns = NAMESPACE_OPEN.search(head)
            cls = CLASS_OPEN.search(head) if not ns else None
            if outer is None:
                inner = None
            elif ns:
                names = [x.strip() for x in ns.group(1).split("::")] if ns.group(1) else [ANONYMOUS]
                inner = outer + tuple(names)
            elif cls:
                inner = outer + (cls.group(1),)
            else:
                inner = None
            stack.append(inner)
        last = at + 1
        changes.append((at + 1, stack[-1]))
    return changes


def scope_at(changes, offset):
    scope = ()
    for at, s in changes:
        if at > offset:
            break
        scope = s
    return scope


def const_names_in(text):
    """The qualified names the text declares const (or as a reference) in a namespace or class
    scope: a const string or table that needs a constructor lands in .bss all the same, but
    nothing can change it."""
    decl = re.compile(r"(?:^|[;{}])\s*(?:extern\s+|static\s+|inline\s+)*const\s+(?:[\w:]+(?:<[^;>]*>)?\s*)+?"
                      r"(?:\*\s*const\s+)?((?:[A-Za-z_]\w*\s*::\s*)*[A-Za-z_]\w*)\s*(?:\[[^\]]*\]\s*)*(?:=|;|\{|\()", re.M)
    # A reference cannot be bound again; what it names is listed under its own name.
    ref = re.compile(r"(?:^|[;{}])\s*(?:extern\s+)?[\w:<>]+\s*(?:\(\s*&\s*((?:[A-Za-z_]\w*::)*[A-Za-z_]\w*)\s*\)|"
                     r"&\s*((?:[A-Za-z_]\w*::)*[A-Za-z_]\w*))\s*(?:\[[^\]]*\]\s*)*(?:=|;)", re.M)
    code = strip_code(text)
    changes = scopes(code)
    names = set()
    for pattern in (decl, ref):
        for m in pattern.finditer(code):
            name = next(g for g in m.groups() if g)
            scope = scope_at(changes, m.start(m.lastindex))
            if scope is None:
                continue
            names.add("::".join(scope + tuple(x.strip() for x in name.split("::"))))
    return names


class Sources:
    """The sources' const declarations by file, and which sources each object of a library
    was compiled from (a unity batch names its files in its generated source)."""

    def __init__(self, root=SOURCES):
        self.consts = {}
        self.texts = {}
        for path in glob.glob(os.path.join(root, "**", "*.[ch]*"), recursive=True):
            text = read_text(path)
            self.texts[path] = text
            self.consts[path] = const_names_in(text)
        self.headers = [p for p in self.texts if p.endswith((".h", ".hpp"))]
        self.typedefs = typedefs_in(self.texts.values())
        self.code, self.scope_changes, self.bodies = {}, {}, {}

    def object_sources(self, build, library, member):
        """The source files of one object of the library; every source when it cannot be told."""
        lib_dir = os.path.dirname(library)
        target = os.path.basename(library)[3:-2]
        unity = os.path.join(lib_dir, "CMakeFiles", target + ".dir", "Unity", member[:-2])
        if os.path.exists(unity):
            text = read_text(unity)
            return [os.path.normpath(p) for p in re.findall(r'#include\s+"([^"]+)"', text)]
        source_dir = os.path.join(ROOT, os.path.relpath(lib_dir, build))
        own = os.path.normpath(os.path.join(source_dir, member[:-2]))
        if own in self.texts:
            return [own]
        found = [p for p in self.texts if os.path.basename(p) == member[:-2]]
        return found or list(self.texts)

    def is_const(self, symbol, files):
        """Whether the symbol's own files (or a header, for what a header defines in every file
        that includes it) declare it const or as a reference, by its qualified name. A function's
        static counts when the body of that very function (by its qualified name, its parameters'
        types and, for a method, its const, volatile, & or && qualifiers) declares it "static const"
        or "static constexpr": another function of the same name, an overload included (a method
        and its const twin are overloads), in the same batch or not, says nothing about it."""
        places = [f for f in files if f in self.texts] + self.headers
        if not in_function(symbol):
            return any(symbol in self.consts[f] for f in places)
        function, parameters, qualifiers = split_function(symbol, self.typedefs)
        last = last_name(symbol)
        local = re.compile(r"\bstatic\s+(const|constexpr)\s+([^;=({]*?)\b" + re.escape(last) +
                           r"\s*(?:\[[^\]]*\]\s*)*(?:=|;|\{|\()")

        def unchangeable(m):
            # "static const char* kNames[]" holds pointers that can be set: a pointer must itself
            # be const (constexpr makes it so).
            return m.group(1) == "constexpr" or not re.search(r"\*(?!\s*const\b)[^*]*$", m.group(2))
        return any(unchangeable(m) for f in places
                   for body in self.function_bodies(f, function, parameters, qualifiers)
                   for m in local.finditer(body))

    def function_bodies(self, path, function, parameters, qualifiers=()):
        """The bodies of the definitions in the file of the function of that qualified name
        (a tuple of its scopes and its name) with those parameter types (as parameter_types
        gives them) and those qualifiers (as method_qualifiers gives them)."""
        key = (path, function, parameters, qualifiers)
        if key in self.bodies:
            return self.bodies[key]
        if path not in self.code:
            self.code[path] = strip_code(self.texts[path])
            self.scope_changes[path] = scopes(self.code[path])
        code, changes = self.code[path], self.scope_changes[path]
        found = []
        name = re.compile(r"((?:[A-Za-z_]\w*\s*(?:<[^;{}()]*?>)?\s*::\s*)*)~?\b" + re.escape(function[-1]) +
                          r"\s*(?:<[^;{}()]*?>\s*)?\(")
        for m in name.finditer(code):
            close = matching(code, m.end() - 1)
            if close < 0 or parameter_types(code[m.end():close], self.typedefs) != parameters:
                continue
            # Up to the body: qualifiers, a trailing return type, a constructor's initialisers.
            after = re.match(r"[^;{}]*", code[close + 1:])
            start = close + 1 + after.end()
            if start >= len(code) or code[start] != "{":
                continue  # a declaration or a call
            if method_qualifiers(after.group()) != qualifiers:
                continue  # its const (or non-const) twin
            scope = scope_at(changes, m.start())
            if scope is None:
                continue  # a call inside another function's body
            written = tuple(re.sub(r"<.*>", "", x).strip() for x in m.group(1).split("::") if x.strip())
            if scope + written + (function[-1],) != function:
                continue
            end = matching(code, start)
            found.append(code[start:end if end > 0 else len(code)])
        self.bodies[key] = found
        return found
def in_function(symbol):
    """Whether the symbol is a function's static (nm names it after the function's signature)."""
    return "(" in symbol.replace(ANONYMOUS, "")



def matching(code, at):
    """The offset of the bracket that closes the one at the offset; -1 when none does."""
    pairs = {"(": ")", "{": "}", "[": "]"}
    opening, closing = code[at], pairs[code[at]]
    depth = 0
    for i in range(at, len(code)):
        if code[i] == opening:
            depth += 1
        elif code[i] == closing:
            depth -= 1
            if depth == 0:
                return i
    return -1


def split_parameters(text):
    """A parameter list (without its parentheses) cut at its top-level commas."""
    text = text.strip()
    if not text or text == "void":
        return []
    depth, parts, start = 0, [], 0
    for i, c in enumerate(text):
        if c in "(<[{":
            depth += 1
        elif c in ")>]}":
            depth -= 1
        elif c == "," and depth == 0:
            parts.append(text[start:i])
            start = i + 1
    return parts + [text[start:]]


BUILTIN = ("unsigned", "signed", "long", "short", "int", "char", "wchar_t", "char8_t", "char16_t", "char32_t",
           "bool", "float", "double", "void", "auto")
# Names the standard library and Qt give to builtin types (what nm prints instead), and the
# strings nm prints by their template's name.
KNOWN_TYPEDEFS = {
    "size_t": "unsigned long", "ssize_t": "long", "ptrdiff_t": "long", "intptr_t": "long", "uintptr_t": "unsigned long",
    "int8_t": "char", "uint8_t": "unsigned char", "int16_t": "short", "uint16_t": "unsigned short",
    "int32_t": "int", "uint32_t": "unsigned int", "int64_t": "long", "uint64_t": "unsigned long",
    "qint8": "char", "quint8": "unsigned char", "qint16": "short", "quint16": "unsigned short",
    "qint32": "int", "quint32": "unsigned int", "qint64": "long long", "quint64": "unsigned long long",
    "qlonglong": "long long", "qulonglong": "unsigned long long", "qsizetype": "long long", "qreal": "double",
    "uchar": "unsigned char", "ushort": "unsigned short", "uint": "unsigned int", "ulong": "unsigned long",
    "string": "basic_string", "wstring": "basic_string", "string_view": "basic_string_view",
}


def canonical_type(text, typedefs, depth=0):
    """One parameter's type, as the source writes it (with its name and default) or as nm prints
    it, reduced to a form both give alike: the builtin words in one order or the type's own name
    (its scopes and template arguments left out, typedefs followed), then its pointers and
    references; const and volatile go (a by-value parameter's const is no part of the signature).
    A function pointer is "(fn)"."""
    text = text.split("=", 1)[0]  # a default value
    if "(" in text:
        return "(fn)"
    if text.strip() == "...":
        return "..."
    # Template arguments go, innermost first.
    while True:
        cut = re.sub(r"<[^<>]*>", "", text)
        if cut == text:
            break
        text = cut
    text = re.sub(r"\[[^\]]*\]", "*", text)  # an array parameter is a pointer
    tokens = re.findall(r"&&|[&*]|(?:[A-Za-z_]\w*|\0)(?:\s*::\s*(?:[A-Za-z_]\w*|\0))*", text)
    words, name, ops = [], None, []
    for t in tokens:
        if t in ("*", "&", "&&"):
            ops.append(t)
        elif t in ("const", "volatile", "struct", "class", "enum", "typename", "register", "signed"):
            continue
        elif t in BUILTIN and not ops:
            words.append(t)
        elif name is None and not words and not ops:
            name = re.split(r"\s*::\s*", t)[-1]
        # Anything else is the parameter's own name.
    if name is not None:
        expanded = typedefs.get(name) or KNOWN_TYPEDEFS.get(name)
        if expanded and depth < 8:
            inner = canonical_type(expanded, typedefs, depth + 1)
            return inner + "".join(ops)
        return name + "".join(ops)
    if "unsigned" in words and not set(words) & {"char", "short", "long", "int"}:
        words.append("int")
    if set(words) & {"short", "long"} and "int" in words:
        words.remove("int")
    order = {w: i for i, w in enumerate(BUILTIN)}
    return " ".join(sorted(words, key=lambda w: order[w])) + "".join(ops)


def parameter_types(text, typedefs):
    """A parameter list's types, each as canonical_type gives it."""
    return tuple(canonical_type(p, typedefs) for p in split_parameters(text))


def typedefs_in(texts):
    """The names the sources give types ("typedef T Name;", "using Name = T;"), each with what it
    names; a function type's name is left out."""
    found = {}
    for text in texts:
        code = strip_code(text)
        for m in re.finditer(r"\btypedef\s+([^;{}()]+?)\s*\b([A-Za-z_]\w*)\s*;", code):
            found.setdefault(m.group(2), m.group(1))
        for m in re.finditer(r"\busing\s+([A-Za-z_]\w*)\s*=\s*([^;{}()]+);", code):
            found.setdefault(m.group(1), m.group(2))
    return {k: v for k, v in found.items() if k != v.strip()}


def method_qualifiers(text):
    """A method's const, volatile, & and && qualifiers, from what follows its parameter list: in the
    source up to its body (a noexcept, an attribute, a trailing return type or a constructor's
    initialisers may follow them), in nm's name up to the static's own name. () for none:
    "const volatile" and "volatile const" give alike."""
    text = re.sub(r"\[\[.*?\]\]", " ", text)
    while True:  # noexcept(...), throw(...)
        cut = re.sub(r"\([^()]*\)", " ", text)
        if cut == text:
            break
        text = cut
    text = re.split(r"->|(?<!:):(?!:)", text, maxsplit=1)[0]
    words = re.findall(r"\bconst\b|\bvolatile\b|&&|&", text)
    return tuple(w for w in ("const", "volatile") if w in words) + tuple(w for w in words if w.startswith("&"))


def split_function(symbol, typedefs):
    """The function a static belongs to, as (its qualified name as a tuple, its parameters' types,
    its qualifiers): "x::Text(int, char const*) const::kNames" gives (("x", "Text"), ("int",
    "char*"), ("const",)). A static of a lambda or a local class counts as its outermost
    function's, whose body holds it."""
    masked = symbol.replace(ANONYMOUS, "\0")
    open_at = masked.index("(")
    close = matching(masked, open_at)
    # A template's arguments go, and so does the return type nm prints before its name.
    name = re.sub(r"<.*>$", "", masked[:open_at]).rsplit(" ", 1)[-1]
    parts = tuple(x.replace("\0", ANONYMOUS) for x in name.split("::"))
    return (parts, parameter_types(masked[open_at + 1:close], typedefs),
            method_qualifiers(masked[close + 1:].split("::", 1)[0]))


def last_name(symbol):
    return symbol.rsplit("::", 1)[-1]


MEMBER = re.compile(r"^(.*?\.a):([^:]+\.o):(.*)$")


def library_symbols(path):
    """The writable data symbols the library defines, each with the object that defines it."""
    out = subprocess.run(["nm", "-A", "-f", "sysv", "-C", "--defined-only", path],
                         capture_output=True, text=True, check=True).stdout
    names = {}
    for line in out.splitlines():
        fields = [f.strip() for f in line.split("|")]
        if len(fields) < 7 or fields[3] not in ("OBJECT", "TLS"):
            continue
        m = MEMBER.match(fields[0])
        if not m:
            continue
        member, name, section = m.group(2), m.group(3).strip(), fields[6]
        if section.startswith(".data.rel.ro") or not WRITABLE.match(section):
            continue
        if name.startswith(MADE_BY_COMPILER):
            continue
        names.setdefault(plain_name(name), set()).add(member)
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
    found, found_paths = {}, {}
    for lib in LAYERS:
        paths = glob.glob(os.path.join(build, "src", "**", f"lib{lib}.a"), recursive=True)
        if paths:
            found[lib] = library_symbols(paths[0])
            found_paths[lib] = paths[0]
    if not found:
        print(f"check-program-state: no layer library under {build}/src", file=sys.stderr)
        return 2
    listed = listed_symbols()
    exempt, problems = exemptions()

    sources = Sources()
    every = {name for names in found.values() for name in names}
    for lib in LAYERS:
        for name, members in sorted(found.get(lib, {}).items()):
            files = [f for member in sorted(members)
                     for f in sources.object_sources(build, found_paths[lib], member)]
            if sources.is_const(name, files):
                continue
            if name not in listed and (lib, name) not in exempt:
                last = last_name(name)
                where = sorted({os.path.relpath(f, ROOT) for f in files
                                if f in sources.texts and re.search(r"\b" + re.escape(last) + r"\b", sources.texts[f])})
                problems.append(f"{lib}: {name}{' (' + ', '.join(where) + ')' if where else ''}: program-wide data "
                                f"that no list in tests/support/ProgramState*.cpp puts back before each test "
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
