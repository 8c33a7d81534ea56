#!/usr/bin/env python3
"""The source checks' reading of C++ text: comments and the insides of literals
blanked whatever quotes they hold, lengths and lines kept, string values read."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from cpp_text import CppText, code_of  # noqa: E402


class Code(unittest.TestCase):
    def test_what_is_blanked_and_what_stays_code(self):
        # (source, its code, white space aside): a quote in a character literal, a
        # raw string or a comment opens nothing, and the code after it is read as code.
        cases = [
            ("if (c == '\"') f(); // x", "if (c ==    ) f();     "),
            ("a = '\"'; QSqlQuery q(s); b = \"x\";", "a =    ; QSqlQuery q(s); b = \" \";"),
            ("c = '\\''; d = \"//\"; e();", "c =     ; d = \"  \"; e();"),
            ("c = '\\\\'; e(\"a\\\"b\");", "c =     ; e(\"    \");"),
            ("s = \"it's\"; t();", "s = \"    \"; t();"),
            ("n = 1'000'000; f('x');", "n = 1'000'000; f(   );"),
            ("n = 0xFF'FF; c = u8'a';", "n = 0xFF'FF; c = u8   ;"),
            ("r = R\"(a \" b)\"; g();", "r = R\"        \"; g();"),
            ("r = R\"x(a )\" b)x\"; g();", "r = R\"            \"; g();"),
            ("r = u8R\"(')\"; LR\"-(\")-\"; g();", "r = u8R\"    \"; LR\"      \"; g();"),
            ("BR\"(x)\"; g();", "BR\"   \"; g();"),  # no raw string: a name ending in R
            ("a /* ' \" */ b", "a             b"),
        ]
        for text, code in cases:
            with self.subTest(text=text):
                read = code_of(text)
                self.assertEqual(len(read), len(text))
                self.assertEqual(" ".join(read.split()), " ".join(code.split()))

    def test_lines_and_lengths_are_kept(self):
        text = "a(); /* one\ntwo ' */ b();\nR\"(x\ny)\" c(); // \"\nd('\"');\n"
        code = code_of(text)
        self.assertEqual(len(code), len(text))
        self.assertEqual([i for i, c in enumerate(code) if c == "\n"], [i for i, c in enumerate(text) if c == "\n"])
        self.assertEqual(code.split("\n")[3:5], ['  " c();' + " " * 5, "d(   );"])

    def test_string_values_are_read_with_their_escapes(self):
        text = "f(\"a\\\"b\", '\"', R\"(c \"d\")\", \"x\\ny\");"
        self.assertEqual([v for _, _, v in CppText(text).literals], ['a"b', 'c "d"', "x y"])

    def test_directives_are_blanked_only_when_asked_and_keep_their_literals(self):
        text = "#define Q \"select 1\"\n#include \"a.h\"\nint x;"
        read = CppText(text, directives=True)
        self.assertEqual(read.code.split("\n"), [" " * 20, " " * 14, "int x;"])
        self.assertEqual([v for _, _, v in read.literals], ["select 1"])
        self.assertEqual(code_of(text).split("\n")[0], "#define Q \"        \"")


if __name__ == "__main__":
    unittest.main()
