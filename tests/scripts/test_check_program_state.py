#!/usr/bin/env python3
"""How scripts/check-program-state.py tells data nothing can change from data a test may leave
changed: by the qualified name and the file that defines it, never by the last name alone."""
import importlib.util
import os
import tempfile
import textwrap
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "check-program-state.py")
spec = importlib.util.spec_from_file_location("check_program_state", SCRIPT)
check = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check)

# Small source files, as a layer's folder holds them.
FILES = {
    "bands.cpp": "namespace x {\nint kThreeBands = 3;\n}\n",
    "table.cpp": "const int kThreeBands[3] = {1, 2, 3};\n",
    "count.cpp": "namespace {\nint g_count = 0;\n}\nint Next() { return ++g_count; }\n",
    "name.cpp": "#include <string>\nnamespace {\nconst std::string g_count = \"x\";\n}\n",
    "member.cpp": textwrap.dedent("""\
        class Table {
        public:
            static const QString kName;
            static QString s_last;
        };
        const QString Table::kName = "t";
        QString Table::s_last;
        """),
    "nested.cpp": "namespace a::b {\nconst std::vector<int> kList{1, 2};\nstd::vector<int> g_list;\n}\n",
    "comment.cpp": "// const int kLevel = 3; was the old table\n/* const int kMode = 1; */\nint kLevel = 3;\n"
                   "const char* kText = \"const int kMode = 2;\";\nint kMode = 2;\n",
    "counter.cpp": "int& Counter()\n{\n    static int n = 0;\n    return n;\n}\n",
    "other.cpp": "int Other()\n{\n    static const int n = 1;\n    return n;\n}\n",
    "ref.cpp": "QString& g_ref = Store();\n",
    "pointer.cpp": "namespace p {\nconst char* const kFixed = \"a\";\nconst char* kMoving = \"b\";\n}\n",
    # Two functions of one name, one keeping a const table, the other a table it writes: a unity
    # batch holds both files, and so does any header-defined pair.
    "class_text.cpp": textwrap.dedent("""\
        namespace x {
        QString GetClassText(int n)
        {
            static QString kEnglish[4];
            if (kEnglish[n].isEmpty())
                kEnglish[n] = "?";
            return kEnglish[n];
        }
        }
        namespace y {
        const char* GetClassText(int n)
        {
            static const char* const kEnglish[] = {"a", "b"};
            return kEnglish[n];
        }
        }
        """),
    # A table of pointers to const text is no const table: its pointers can be set.
    "labels.cpp": textwrap.dedent("""\
        const char* Labels(int n)
        {
            static const char* kNames[2];
            return kNames[n];
        }
        const char* Fixed(int n)
        {
            static const char* const kNames[] = {"a", "b"};
            return kNames[n];
        }
        """),
    "methods.cpp": textwrap.dedent("""\
        namespace m {
        class Page {
        public:
            int Count() const
            {
                static const int kFixed = 3;
                return kFixed;
            }
            int Next();
            int Next(int step);
        };
        int Page::Next()
        {
            static int kFixed = 0;
            return ++kFixed;
        }
        int Page::Next(int step)
        {
            static constexpr int kFixed = 1;
            return step + kFixed + Count();
        }
        }
        """),
    # Overloads: each static is judged by the body of the function whose parameter types nm names,
    # as the source writes them (a typedef, a const reference, a name and a default).
    "overloads.cpp": textwrap.dedent("""\
        typedef unsigned char BYTE;
        namespace probe {
        int Label(int n)
        {
            static const int kCount = 3;
            return n + kCount;
        }
        int Label(double value)
        {
            static int kCount = 0;
            return static_cast<int>(value) + ++kCount;
        }
        int Label(const QString& name, BYTE level = 0)
        {
            static const int kCount = 1;
            return name.size() + level + kCount;
        }
        int Label(const std::string& name, unsigned level)
        {
            static const char* const kCount[] = {"a"};
            return name.size() + level + (kCount[0] != nullptr);
        }
        int Label(const std::string& name, long level)
        {
            static const char* kCount[] = {"b"};
            return name.size() + level + (kCount[0] != nullptr);
        }
        }
        """),
    # Methods that differ only by their qualifiers (const, volatile, & or &&) are overloads too:
    # a writable static beside a const method of the same name and parameters is writable.
    "qualifiers.cpp": textwrap.dedent("""\
        namespace q {
        class Meter {
        public:
            int Level(int n) const;
            int Level(int n);
            int Held(int n) const;
            int Held(int n);
            int Peak() const &;
            int Peak() &&;
            int Span(int n) volatile const noexcept(true);
            int Span(int n) noexcept(sizeof(int) > 2 && true);
            auto Back(int n) const -> const int&;
            auto Back(int n) -> int&;
        };
        int Meter::Level(int n) const
        {
            static const int kCount = 3;
            return n + kCount;
        }
        int Meter::Level(int n)
        {
            static int kCount = 0;
            return n + ++kCount;
        }
        int Meter::Held(int n) const
        {
            static int kLast = 0;
            return kLast = n;
        }
        int Meter::Held(int n)
        {
            static constexpr int kLast = 1;
            return n + kLast;
        }
        int Meter::Peak() const &
        {
            static constexpr int kTop = 2;
            return kTop;
        }
        int Meter::Peak() &&
        {
            static int kTop = 0;
            return ++kTop;
        }
        int Meter::Span(int n) volatile const noexcept(true)
        {
            static const int kWidth = 4;
            return n * kWidth;
        }
        int Meter::Span(int n) noexcept(sizeof(int) > 2 && true)
        {
            static int kWidth = 0;
            return n * ++kWidth;
        }
        auto Meter::Back(int n) const -> const int&
        {
            static const int kStep = 5;
            return kStep;
        }
        auto Meter::Back(int n) -> int&
        {
            static int kStep = 0;
            kStep += n;
            return kStep;
        }
        }
        """),
}

STD_STRING = "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> > const&"

# (symbol as nm prints it, the file that defines it, whether it counts as unchangeable)
CASES = [
    ("x::kThreeBands", "bands.cpp", False),
    ("kThreeBands", "table.cpp", True),
    ("(anonymous namespace)::g_count", "count.cpp", False),
    ("(anonymous namespace)::g_count", "name.cpp", True),
    ("Table::kName", "member.cpp", True),
    ("Table::s_last", "member.cpp", False),
    ("a::b::kList", "nested.cpp", True),
    ("a::b::g_list", "nested.cpp", False),
    ("kLevel", "comment.cpp", False),
    ("kMode", "comment.cpp", False),
    ("Counter()::n", "counter.cpp", False),
    ("Other()::n", "other.cpp", True),
    ("g_ref", "ref.cpp", True),
    ("p::kFixed", "pointer.cpp", True),
    ("p::kMoving", "pointer.cpp", False),
    ("x::GetClassText(int)::kEnglish", "class_text.cpp", False),
    ("y::GetClassText(int)::kEnglish", "class_text.cpp", True),
    ("Labels(int)::kNames", "labels.cpp", False),
    ("Fixed(int)::kNames", "labels.cpp", True),
    ("m::Page::Count() const::kFixed", "methods.cpp", True),
    ("m::Page::Next()::kFixed", "methods.cpp", False),
    ("m::Page::Next(int)::kFixed", "methods.cpp", True),
    ("probe::Label(int)::kCount", "overloads.cpp", True),
    ("probe::Label(double)::kCount", "overloads.cpp", False),
    ("probe::Label(QString const&, unsigned char)::kCount", "overloads.cpp", True),
    ("probe::Label(QString const&, unsigned int)::kCount", "overloads.cpp", False),
    (f"probe::Label({STD_STRING}, unsigned int)::kCount", "overloads.cpp", True),
    (f"probe::Label({STD_STRING}, long)::kCount", "overloads.cpp", False),
    ("q::Meter::Level(int) const::kCount", "qualifiers.cpp", True),
    ("q::Meter::Level(int)::kCount", "qualifiers.cpp", False),
    ("q::Meter::Held(int) const::kLast", "qualifiers.cpp", False),
    ("q::Meter::Held(int)::kLast", "qualifiers.cpp", True),
    ("q::Meter::Peak() const &::kTop", "qualifiers.cpp", True),
    ("q::Meter::Peak() &&::kTop", "qualifiers.cpp", False),
    ("q::Meter::Span(int) const volatile::kWidth", "qualifiers.cpp", True),
    ("q::Meter::Span(int)::kWidth", "qualifiers.cpp", False),
    ("q::Meter::Back(int) const::kStep", "qualifiers.cpp", True),
    ("q::Meter::Back(int)::kStep", "qualifiers.cpp", False),
    ("q::Meter::Back(int)::{lambda()#1}::operator()() const::kStep", "qualifiers.cpp", False),
]


class ConstByQualifiedNameAndFile(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.root = os.path.join(cls.tmp.name, "src")
        os.makedirs(os.path.join(cls.root, "layer"))
        for name, text in FILES.items():
            with open(os.path.join(cls.root, "layer", name), "w", encoding="utf-8") as f:
                f.write(text)
        cls.sources = check.Sources(cls.root)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_each_symbol_is_judged_by_its_own_declaration(self):
        for symbol, file, unchangeable in CASES:
            with self.subTest(symbol=symbol, file=file):
                path = os.path.join(self.root, "layer", file)
                self.assertEqual(self.sources.is_const(symbol, [path]), unchangeable)

    def test_a_unity_batch_stands_for_the_files_it_includes(self):
        build = os.path.join(self.tmp.name, "build")
        unity_dir = os.path.join(build, "src", "layer", "CMakeFiles", "layer.dir", "Unity")
        os.makedirs(unity_dir)
        bands = os.path.join(self.root, "layer", "bands.cpp")
        count = os.path.join(self.root, "layer", "count.cpp")
        with open(os.path.join(unity_dir, "unity_0_cxx.cxx"), "w", encoding="utf-8") as f:
            f.write(f'/* generated by CMake */\n\n#include "{bands}"\n\n#include "{count}"\n')
        library = os.path.join(build, "src", "layer", "liblayer.a")
        files = self.sources.object_sources(build, library, "unity_0_cxx.cxx.o")
        self.assertEqual(sorted(files), sorted([bands, count]))
        # The const table of the same last name in a file outside the batch hides nothing.
        self.assertFalse(self.sources.is_const("x::kThreeBands", files))


if __name__ == "__main__":
    unittest.main()
