#!/usr/bin/env python3
"""The list-reading check (run by ctest as `list_reading_check`).

A window reads what it shows when it opens through common/widgets/list_reading.h:
a failed read is told and the window does not open, a failed refresh marks its list
「列表未能读出」. This check finds a window that reads the database as it opens
outside that piece, which would leave an empty list standing as if the library had
none.

A window is a class derived, directly or through other windows, from a Qt widget
class (QDialog, QWidget, QMainWindow, ...). Its opening is its constructor, its
showEvent and its Form_Load, and every member function of its own (or of a window
it derives from) that these call. A read is a use of one of the window's database
handles (members or constructor parameters of type db::Database&, db::Database*
or std::unique_ptr<db::Database>): a call on it (`m_db.select(...)`,
`m_conn->scalar(...)`) or the handle passed to a routine (`AllPublishers(*m_conn)`).

A read stands inside the piece when it is:
  - within the arguments of ui::readAtOpening, ui::refreshList or ui::refreshLists;
  - within a `try` whose catch calls ui::failOpening or ui::markNotRead;
  - within a lambda (run later: a handler connected to a signal, or the piece's own
    read), and a call of a member function that reads likewise;
  - the handle given to a window or widget made there (`new Grid(m_db, this)`: what
    that one reads at its own opening is checked as its own).
Anything else fails, named by its file, line, window and function, unless the
window's function stands in ALLOWED below with its reason. An ALLOWED entry that no
longer names such a read fails too.

A second rule: a window whose opening read refuses it when it fails (ui::readAtOpening,
ui::failOpening) is opened by ui::execRead or ui::showRead, never by its own exec(),
show() or open(), which would show it for a moment before it closes.

Windows are known by their class names alone: two programs' windows of one name are
judged together. A read put off by a timer at opening is not seen.

Sources are the .cpp and header files outside tests and test harnesses (`tests`, `testing`),
the benchmarks (`bench`), hidden folders and the build trees.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cpp_text import code_of  # noqa: E402

# What is done with a window's database handle that reads nothing, by the function
# called: on the handle, or given the handle.
NOT_READS = {
    "kind": "the database's kind, known without a statement",
    "connectionString": "the string the connection was opened with",
    "useDialogs": "MarcGridHooks keeps the connection for the dialogs a command of the grid opens later",
    "carryDuplicateCheck": "the editors' duplicate-check panel keeps the connection for the searches it runs "
                           "when asked",
    "WriteLog": "writes a row of the operation log; what the window shows does not come from it",
}

# ("Class::function", called) -> why that opening read may stand outside the piece.
ALLOWED = {
    ("frm_sbbd::Form_Load", "GetBqcs"):
        "the label settings, no list: a failed read is told as a notice and the settings read before stand; "
        "the labels' list is the operator's own, read from nowhere",
}

WIDGET_BASES = {"QDialog", "QWidget", "QMainWindow", "QFrame", "QGroupBox", "QMdiSubWindow", "QScrollArea",
                "QTabWidget", "QStackedWidget", "QWizard", "QWizardPage", "QSplitter"}
OPENING = ("showEvent", "Form_Load")
GUARD_CALLS = ("readAtOpening", "refreshList", "refreshLists")
GUARD_CATCH = re.compile(r"\b(?:failOpening|markNotRead)\s*\(")
SKIP_DIRS = {".git", "tests", "testing", "bench"}
HANDLE_TYPE = r"(?:db::Database\s*[&*]|std::unique_ptr\s*<\s*db::Database\s*>)"
MEMBER_HANDLE = re.compile(HANDLE_TYPE + r"\s*(\w+)\s*(?:=[^;]*)?;")
PARAM_HANDLE = re.compile(HANDLE_TYPE + r"\s*(\w+)\s*(?=[,)=])")
CLASS_HEAD = re.compile(r"\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?:\s*([^{;]*)\{")
DEFINITION = re.compile(r"(?<![\w:])(\w+)\s*::\s*(~?\w+)\s*\(")
QUALIFIER = re.compile(r"(?:const|override|final|noexcept|volatile)\b|&&?")
INITIALISED = re.compile(r"[\w:]+(?:\s*<[^<>;{}]*>)?")
LAMBDA_SPECIFIER = re.compile(r"(?:mutable|constexpr|noexcept)\b\s*")
OPENING_REFUSED = re.compile(r"\b(?:readAtOpening|failOpening)\s*\(")
MEMBER_CALL = re.compile(r"(?:(?<![\w.>:~])|\bthis\s*->\s*)(\w+)\s*\(")
KEYWORDS = {"if", "for", "while", "switch", "return", "catch", "sizeof", "new", "delete", "static_cast",
            "dynamic_cast", "qobject_cast", "reinterpret_cast", "const_cast", "decltype", "alignof"}


def closing(code, at):
    """The offset just after the bracket closing the one at `at`."""
    pairs = {"(": ")", "{": "}", "[": "]"}
    stack = [pairs[code[at]]]
    i = at + 1
    while i < len(code) and stack:
        c = code[i]
        if c in pairs:
            stack.append(pairs[c])
        elif stack and c == stack[-1]:
            stack.pop()
        i += 1
    return i


def skip_space(code, i):
    while i < len(code) and code[i].isspace():
        i += 1
    return i


def body_after_parameters(code, i):
    """Given the offset after a definition's parameter list, the offset of its body's
    `{`, or None for a declaration or a call."""
    i = skip_space(code, i)
    while True:
        m = QUALIFIER.match(code, i)
        if not m or not m.group(0):
            break
        i = skip_space(code, m.end())
    if code.startswith("->", i):  # a trailing return type
        j = code.find("{", i)
        return j if j >= 0 and ";" not in code[i:j] else None
    if code.startswith(":", i) and not code.startswith("::", i):  # a constructor's initialisers
        i += 1
        while True:
            i = skip_space(code, i)
            m = INITIALISED.match(code, i)
            if not m:
                return None
            i = skip_space(code, m.end())
            if i >= len(code) or code[i] not in "({":
                return None
            i = skip_space(code, closing(code, i))
            if code.startswith(",", i):
                i += 1
                continue
            return i if code.startswith("{", i) else None
    return i if code.startswith("{", i) else None


def lambdas(code, a, b):
    """(start, end) of every lambda's body between `a` and `b`."""
    found, i = [], a
    while True:
        i = code.find("[", i, b)
        if i < 0:
            return found
        k = i - 1
        while k >= a and code[k].isspace():
            k -= 1
        before = code[k] if k >= a else "("
        if before.isalnum() or before in "_)]":  # a subscript
            i += 1
            continue
        j = skip_space(code, closing(code, i))
        if code.startswith("(", j):
            j = skip_space(code, closing(code, j))
        m = LAMBDA_SPECIFIER.match(code, j)
        if m:
            j = skip_space(code, m.end())
        if code.startswith("->", j):
            k = code.find("{", j, b)
            j = k if k >= 0 else j
        if code.startswith("{", j):
            end = closing(code, j)
            found.append((j, end))
            i = end
        else:
            i += 1


def guarded_spans(code, a, b, marks=lambda catches: False):
    """(start, end) of what stands inside the piece between `a` and `b`: the piece's
    calls' arguments, a `try` whose catch marks or refuses, lambdas, the arguments of
    a window or widget made there."""
    spans = list(lambdas(code, a, b))
    for m in re.finditer(r"\b(?:ui::)?(?:%s)\s*\(" % "|".join(GUARD_CALLS), code[a:b]):
        paren = a + m.end() - 1
        spans.append((paren, closing(code, paren)))
    for m in re.finditer(r"\bnew\s+[\w:]+\s*[({]", code[a:b]):
        paren = a + m.end() - 1
        spans.append((paren, closing(code, paren)))
    for m in re.finditer(r"\btry\s*\{", code[a:b]):
        brace = a + m.end() - 1
        end = closing(code, brace)
        j, catches = skip_space(code, end), ""
        while code.startswith("catch", j):
            p = code.find("(", j)
            q = skip_space(code, closing(code, p))
            if not code.startswith("{", q):
                break
            e = closing(code, q)
            catches += code[q:e]
            j = skip_space(code, e)
        if GUARD_CATCH.search(catches) or marks(catches):
            spans.append((brace, end))
    return spans


def called_with(code, use):
    """The function a use of a handle calls: the member called on it, or the function
    it is given to."""
    if use.group(1):
        m = re.compile(r"\s*(?:\.|->)\s*(\w+)").match(code, use.end(1))
        return m.group(1) if m else ""
    depth, i = 0, use.start()
    while i > 0:  # back to the call's opening parenthesis
        c = code[i]
        if c in ")]}":
            depth += 1
        elif c in "([{":
            if depth == 0:
                break
            depth -= 1
        i -= 1
    m = re.search(r"(\w+)\s*(?:<[^<>()]*>)?\s*$", code[max(0, i - 200):i])
    return m.group(1) if m else ""


class Tree:
    def __init__(self, files):
        self.files = files  # rel -> (text, code)
        self.bases = {}  # class -> [base names]
        self.handles = {}  # class -> {member handle names}
        self.functions = {}  # (class, function) -> [(rel, body start, body end, parameters)]
        for rel, (_, code) in files.items():
            self.read_classes(code)
        for rel, (_, code) in files.items():
            if rel.endswith((".cpp", ".cc", ".cxx")):
                self.read_definitions(rel, code)
        self.windows = self.window_classes()

    def read_classes(self, code):
        for m in CLASS_HEAD.finditer(code):
            name = m.group(1)
            bases = [re.sub(r"^(?:public|protected|private|virtual)\s+", "", b.strip()).split("::")[-1]
                     for b in m.group(2).split(",") if b.strip()]
            bases = [re.sub(r"<.*", "", b).strip() for b in bases]
            self.bases.setdefault(name, []).extend(bases)
            body_start = m.end() - 1
            body = code[body_start:closing(code, body_start)]
            self.handles.setdefault(name, set()).update(MEMBER_HANDLE.findall(body))

    def read_definitions(self, rel, code):
        for m in DEFINITION.finditer(code):
            cls, fn = m.group(1), m.group(2)
            paren = m.end() - 1
            after = closing(code, paren)
            brace = body_after_parameters(code, after)
            if brace is None:
                continue
            params = set(PARAM_HANDLE.findall(code[paren:after]))
            self.functions.setdefault((cls, fn), []).append((rel, brace, closing(code, brace), params))

    def window_classes(self):
        windows = set()
        changed = True
        while changed:
            changed = False
            for cls, bases in self.bases.items():
                if cls not in windows and any(b in WIDGET_BASES or b in windows for b in bases):
                    windows.add(cls)
                    changed = True
        return windows

    def lineage(self, cls):
        seen, todo = [], [cls]
        while todo:
            c = todo.pop(0)
            if c in seen:
                continue
            seen.append(c)
            todo.extend(b for b in self.bases.get(c, []) if b in self.windows)
        return seen

    def member_function(self, cls, name):
        for c in self.lineage(cls):
            if (c, name) in self.functions:
                return c
        return None

    def calls_marking(self, cls, code, depth=3):
        """Whether `code` calls a member function of `cls` that marks a list as not read
        or refuses the opening (ui::markNotRead, ui::failOpening), itself or through
        others of its own."""
        if depth == 0:
            return False
        for m in MEMBER_CALL.finditer(code):
            at = self.member_function(cls, m.group(1))
            if at is None:
                continue
            for rel, a, b, _ in self.functions[(at, m.group(1))]:
                body = self.files[rel][1][a:b]
                if GUARD_CATCH.search(body) or self.calls_marking(cls, body, depth - 1):
                    return True
        return False

    def reads(self, cls):
        """(rel, line, where, handle, called) of each opening read of window `cls` outside the piece."""
        handles = set()
        for c in self.lineage(cls):
            handles |= self.handles.get(c, set())
        found, seen = [], set()
        todo = [(cls, cls, None)] + [(cls, f, None) for f in OPENING]
        while todo:
            owner, fn, via = todo.pop(0)
            at = self.member_function(owner, fn) if fn != cls else (cls if (cls, cls) in self.functions else None)
            if at is None or (at, fn) in seen:
                continue
            seen.add((at, fn))
            for rel, a, b, params in self.functions[(at, fn)]:
                text, code = self.files[rel]
                spans = guarded_spans(code, a, b, lambda catches, o=owner: self.calls_marking(o, catches))
                names = handles | (params if fn == at else set())

                def inside(offset):
                    return any(s <= offset < e for s, e in spans)

                where = "%s::%s" % (at, fn) + ("" if via is None else " (from %s)" % via)
                if names:
                    alternatives = "|".join(map(re.escape, sorted(names)))
                    use = re.compile(r"(?<![\w.>])(%s)\b\s*(?:\.|->)(?!\s*(?:get|reset|release)\s*\()|"
                                     r"[(,]\s*\*?\s*(%s)\s*[,)]" % (alternatives, alternatives))
                    for m in use.finditer(code, a, b):
                        if inside(m.start()):
                            continue
                        called = called_with(code, m)
                        if called in NOT_READS:
                            continue
                        found.append((rel, text.count("\n", 0, m.start()) + 1, where, m.group(1) or m.group(2),
                                      called))
                for m in MEMBER_CALL.finditer(code[a:b]):
                    name = m.group(1)
                    if name in KEYWORDS or inside(a + m.start()):
                        continue
                    if self.member_function(owner, name):
                        todo.append((owner, name, "%s::%s" % (at, fn) + ("" if via is None else " < " + via)))
        return found


    def refuses_opening(self, cls):
        """Whether window `cls` reads at its opening through the piece in a way that
        refuses the opening (ui::readAtOpening, ui::failOpening)."""
        seen, todo = set(), [cls] + list(OPENING)
        while todo:
            fn = todo.pop()
            at = self.member_function(cls, fn) if fn != cls else (cls if (cls, cls) in self.functions else None)
            if at is None or (at, fn) in seen:
                continue
            seen.add((at, fn))
            for rel, a, b, _ in self.functions[(at, fn)]:
                body = self.files[rel][1][a:b]
                if OPENING_REFUSED.search(body):
                    return True
                todo.extend(m.group(1) for m in MEMBER_CALL.finditer(body) if m.group(1) not in KEYWORDS)
        return False

    def openers(self):
        """(rel, line, window, how) of each window that refuses its opening on a failed
        read yet is shown by its own exec(), show() or open(), not ui::execRead / showRead."""
        refusing = {cls for cls in self.windows if self.refuses_opening(cls)}
        if not refusing:
            return []
        names = "|".join(sorted(map(re.escape, refusing)))
        made = re.compile(r"(?<![\w:])(?:[\w]+::)*(%s)\s+(\w+)\s*[({]|"
                          r"(?<![\w.>])(\w+)\s*=\s*new\s+(?:[\w]+::)*(%s)\s*[({]" % (names, names))
        found = []
        for rel, (text, code) in self.files.items():
            if not rel.endswith((".cpp", ".cc", ".cxx")):
                continue
            for m in made.finditer(code):
                cls, var = (m.group(1), m.group(2)) if m.group(1) else (m.group(4), m.group(3))
                end = block_end(code, m.end())
                shown = re.compile(r"(?<![\w.>])%s\s*(?:\.|->)\s*(exec|show|open)\s*\(" % re.escape(var))
                for s in shown.finditer(code, m.end(), end):
                    found.append((rel, text.count("\n", 0, s.start()) + 1, cls, "%s.%s()" % (var, s.group(1))))
        return found


def block_end(code, at):
    """The end of the block that holds offset `at`."""
    depth = 0
    for i in range(at, len(code)):
        c = code[i]
        if c == "{":
            depth += 1
        elif c == "}":
            if depth == 0:
                return i
            depth -= 1
    return len(code)


def source_files(root):
    for d, dirs, files in os.walk(root):
        dirs[:] = sorted(x for x in dirs
                         if x not in SKIP_DIRS and not x.startswith(".")
                         and not (os.path.samefile(d, root) and x.startswith("build"))
                         and not os.path.exists(os.path.join(d, x, "CMakeCache.txt")))
        for f in sorted(files):
            if f.endswith((".cpp", ".cc", ".cxx", ".h", ".hpp", ".hh")):
                yield os.path.relpath(os.path.join(d, f), root).replace(os.sep, "/")


def read_tree(root):
    files = {}
    for rel in source_files(root):
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            text = f.read()
        files[rel] = (text, code_of(text))
    return Tree(files)


def check(tree, allowed=None):
    """The faults: each opening read outside the piece not allowed, each allowance
    naming no such read."""
    allowed = ALLOWED if allowed is None else allowed
    faults, used = [], set()
    for cls in sorted(tree.windows):
        for rel, line, where, handle, called in tree.reads(cls):
            entry = (where.split(" ")[0], called)
            if entry in allowed:
                used.add(entry)
                continue
            faults.append("%s:%d: %s reads through %s (%s) as window %s opens, outside ui::readAtOpening / "
                          "refreshList (common/widgets/list_reading.h)" % (rel, line, where, handle, called, cls))
    for rel, line, cls, how in tree.openers():
        faults.append("%s:%d: %s, whose opening read refuses the window when it fails, is opened by %s: "
                      "open it with ui::execRead or ui::showRead" % (rel, line, cls, how))
    for function, called in sorted(set(allowed) - used):
        faults.append("ALLOWED names %s calling %s, which reads nothing at a window's opening: drop the entry"
                      % (function, called))
    return sorted(set(faults))


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    faults = check(read_tree(root))
    for f in faults:
        print(f)
    if faults:
        print("%d opening read(s) outside the list-reading piece" % len(faults))
        return 1
    print("every window reads its lists at opening through the list-reading piece")
    return 0


if __name__ == "__main__":
    sys.exit(main())
