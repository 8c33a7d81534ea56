"""C++ source text read as the source checks need it: its code with comments and
the insides of literals blanked, and its string literals with their values.

    text = CppText(source)             # preprocessor lines read as code
    text = CppText(source, directives=True)
    text.code       # the same length as the source, line breaks where they were:
                    # comments and the insides of string and character literals
                    # blanked (a string keeps its two quotes), so that names, braces
                    # and quotes in them count not; with `directives`, the
                    # preprocessor lines (and their continuations) blanked too
    text.literals   # (start, end, value) of each string literal, escapes read
                    # (\\" \\' \\\\ \\? as the character, others as a space); a
                    # macro's literals among them, an #include's not

It knows // and /* */ comments, string literals with their escapes and prefixes,
raw strings (R"delim(...)delim" and u8R, uR, UR, LR), character literals ('"',
'\\'', u8'a') and digit separators (1'000'000, 0xFF'FF).
"""
import re

RAW_PREFIX = re.compile(r"(?:u8|u|U|L)?R$")
RAW_OPENING = re.compile(r'"([^()\\\s"]{0,16})\(')
DIRECTIVE_LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
INCLUDE = re.compile(r"#\s*include\b")
ESCAPE = re.compile(r"\\(.)", re.S)


def _value(body):
    return ESCAPE.sub(lambda m: m.group(1) if m.group(1) in "\"'\\?" else " ", body)


def _word_char(c):
    return c.isalnum() or c == "_"


class CppText:
    def __init__(self, text, directives=False):
        self.text = text
        self.literals = []
        self._code = list(text)
        n = len(text)
        i = 0
        line_start = True
        while i < n:
            c = text[i]
            if c == "\n":
                line_start = True
                i += 1
                continue
            if line_start and c == "#" and directives:
                i = self._directive(i)
                continue
            if not c.isspace():
                line_start = False
            if text.startswith("//", i):
                j = text.find("\n", i)
                j = n if j < 0 else j
                self._blank(i, j)
                i = j
            elif text.startswith("/*", i):
                j = text.find("*/", i + 2)
                j = n if j < 0 else j + 2
                self._blank(i, j)
                i = j
            elif c == '"':
                i = self._string(i)
            elif c == "'":
                i = self._character(i)
            else:
                i += 1
        self.code = "".join(self._code)
        del self._code

    def _blank(self, a, b):
        for k in range(a, b):
            if self._code[k] != "\n":
                self._code[k] = " "

    def _directive(self, i):
        """A preprocessor line and its continuations: blanked, its literals kept."""
        text, n = self.text, len(self.text)
        j = i
        while j < n and not (text[j] == "\n" and text[j - 1] != "\\"):
            j += 1
        line = text[i:j]
        if not INCLUDE.match(line):
            for m in DIRECTIVE_LITERAL.finditer(line):
                self.literals.append((i + m.start(), i + m.end(), _value(m.group(1))))
        self._blank(i, j)
        return j

    def _string(self, i):
        text, n = self.text, len(self.text)
        prefix = RAW_PREFIX.search(text[max(0, i - 3):i])
        raw = None
        if prefix:
            before = i - len(prefix.group(0)) - 1
            if before < 0 or not _word_char(text[before]):
                raw = RAW_OPENING.match(text, i)
        if raw:
            close = ")" + raw.group(1) + '"'
            end = text.find(close, raw.end())
            j = n if end < 0 else end + len(close)
            value = text[raw.end():end if end >= 0 else n]
        else:
            j = i + 1
            while j < n and text[j] != '"' and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            value = _value(text[i + 1:j - 1])
        self.literals.append((i, j, value))
        self._blank(i + 1, j - 1)
        return j

    def _character(self, i):
        text, n = self.text, len(self.text)
        k = i
        while k > 0 and _word_char(text[k - 1]):
            k -= 1
        if k < i and text[k].isdigit():
            return i + 1  # a digit separator: 1'000
        j = i + 1
        while j < n and text[j] != "'" and text[j] != "\n":
            j += 2 if text[j] == "\\" else 1
        j = min(j + 1, n)
        self._blank(i, j)
        return j


def code_of(text, directives=False):
    """The text's code (CppText.code)."""
    return CppText(text, directives).code
