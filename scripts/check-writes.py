#!/usr/bin/env python3
"""The write check (run by ctest as `write_check`).

A write-back of a row a window read goes through the shared compare
(db::UpdateAsRead). Every SQL `update`, `delete` and `truncate` statement written
out in the program's sources (not its tests) stands in scripts/write_statements.txt
with the kind of write it is and why it cannot overwrite what another workstation
saved meanwhile; the shared compare's own statements stand there as such, and only
they may. A statement the list does not hold fails, and so does an entry that no
longer names a statement. UNGUARDED entries (write-backs still to be mended) pass
and are named each run.

An insert into a table whose rows refer to another's (CHILDREN: a loan to its
reader and its copy, ...) stands in the list too, with a kind that says how its
parent row is known to be there (PARENT_KINDS): it is listed apart from the
statement's write kind, so an upsert into such a table has two lines. Those tables
are the references the table descriptions declare, in a list the build writes
(ctest's write_check_references, common/db/testing/schema_references.cpp), one line
a reference: `table<TAB>parent table<TAB>columns<TAB>parent's columns`. The check
reads it (--references <file>; build/write_check/references.tsv by default) and
refuses to run without it.

The shared compare must be given something to compare: a db::UpdateAsRead with no
.set() or .check() (only .write(), or nothing), and a db::CompareAsRead (a compare
that writes nothing) or a db::DeleteAsRead with no .check() fail, whatever the list
says. A made one is judged by the calls chained
to it and, held in a variable, by the calls on that variable in its function; one
handed on to other code before it is given a compare fails the same way (give it
its compare where it is made). UpdateAsRead::intoEmptyTable compares by itself
(the table must still be empty) and is not judged.

A record set opened on a base table (db::Recordset::open: its updateBatch()
inserts, updates and deletes rows of that table) and a table model set on a table
(setTable) stand in the list the same way, named `recordset on <table>: <select>`
and `table model on <table>`.

A statement is found in a string literal (adjacent literals joined, whatever
prefix or QStringLiteral/QLatin1String wraps them, also in a macro), in any
letter case:
  - `update <table> set` (also `update only`, `update or <conflict>`, a table
    alias, a table given by .arg: `update %1 set`), an upsert's `do update set`,
    `delete from`, `insert or replace`, `replace into`, and a statement whose verb
    .arg gives (`%1 from %2 where`, `%1 %2 set`);
  - a literal ending in `update`, `update <table>` or `delete` that code joins
    more to ("update " + table, .arg, +=, <<, an argument of .arg or of a list's
    append, an element of a braced list joined later): a statement assembled from
    pieces;
and in the arguments of the write helpers that take a table and a where clause
(db::TakenRows, db::GuardedWrite::remove), which delete rows without a literal
"delete", whether the table is a literal or a variable. Trigger heads (`after update of`, `before delete on`) and row locks
(`for update`) are no statements. `truncate [table] <name>` counts where a statement
starts (a literal's start, after `;`, `begin`, `then` or `$$`), and a literal ending
in `truncate` that code joins more to.

An insert into a table of CHILDREN is found as `insert [or <conflict>] into <table>`
or `replace into <table>` in a literal (the table written out, quoted or not), as
the helpers' one-row inserts given the table as a literal (db::GuardedWrite::insert,
db::TakenRows::insertEach: named `insert into <table> (<columns>)`), and as a
record set or table model on such a table (it adds rows). A table given by .arg or
held in a variable is not judged.

Sources are the .cpp, .cc, .cxx, .c, .h, .hh, .hpp and .hxx files outside the tests
(`tests`, `testing`), the benchmarks (`bench`), hidden folders and the build trees:
the top-level `build*` folders (as .gitignore has them) and any folder holding a
CMakeCache.txt. A program folder whose name starts with "build" deeper down is read.

A statement is named by its file, the function (or table) it stands in and its text
with white space folded, so that it keeps its name when lines move. The list holds
one line a statement:

    path | place | KIND | statement | reason

The same statement twice in one place needs two lines.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cpp_text import CppText  # noqa: E402

SOURCE_SUFFIXES = (".cpp", ".cc", ".cxx", ".c", ".h", ".hh", ".hpp", ".hxx")
SKIP_DIRS = {"bench", "tests", "testing"}
LIST = "scripts/write_statements.txt"
SHARED_COMPARE = "common/db/guard/row_as_read.cpp"
# The shared compare's own files: they define it, they do not use it.
SHARED_COMPARE_FILES = {SHARED_COMPARE, "common/db/guard/row_as_read.h"}

# The tables whose rows refer to a row of another (the references the schema
# declares): child -> its parents, read from the build's list (read_references()).
CHILDREN = {}
REFERENCES = os.path.join("build", "write_check", "references.tsv")

# The kinds a listed statement may be. UNGUARDED names a write-back that still needs
# the shared compare; it is allowed until it is mended, and the check says how many.
KINDS = {
    "SHARED_COMPARE": "the shared compare's own statement (db::UpdateAsRead)",
    "ATOMIC": "one statement checks and changes: a relative change, or a where clause "
              "holding the value read, its count of changed rows checked",
    "FOLLOWS_GUARD": "rows that go with a row the shared compare or a guarded update "
                     "wrote, in its transaction and only after it (a key renamed, a reservation taken)",
    "LOCKED": "read and written in one transaction with the row or a named lock held",
    "CATALOGUE_LOCK": "a whole-catalogue operation under the catalogue lock",
    "OWN_ROW": "a row this session just wrote, or a row only this session writes",
    "CRITERIA": "rows the operator chose by criteria (a purge, a batch change), "
                "not a write-back of a row read",
    "DELETE_CHOSEN": "the row the operator chose to delete, by its key",
    "NEW_ROWS": "a record set or table model that only adds rows: nothing read is updated or deleted through it",
    "DERIVED": "rows the program keeps from others (an index, a summary, a queue)",
    "SCHEMA": "a schema or upgrade step, or the set-up of a new database",
    "UNGUARDED": "a write-back of a row read that does not compare yet (to be mended)",
}
# The kinds of an insert into a table of CHILDREN: how its parent is known to be there.
PARENT_KINDS = {
    "REFERENCED": "the parent row is checked, or its deletion held off, under a lock held in the same "
                  "transaction (its row's, or a named lock its deletion takes too); the database's "
                  "reference refuses the rest",
    "REFERENCE_ONLY": "the parent row is not held while the row goes in: the database's reference alone "
                      "refuses a row whose parent is gone",
}
# What a found statement needs of its entry: a write kind, or a parent kind.
WRITE, PARENT = "write", "parent"


# --- reading C++ -------------------------------------------------------------------

class Source:
    """A source file split into its string literals and its code (literals and
    comments blanked, lengths kept, so offsets match the file)."""

    def __init__(self, text):
        read = CppText(text, directives=True)
        self.text = text
        self.literals = read.literals  # (start, end, value)
        self.code = read.code
        self.places = places(self.code)

    def place_at(self, offset):
        found = ""
        for start, end, name in self.places:
            if start <= offset < end:
                found = name
        return found or "(file)"

    def line_at(self, offset):
        return self.text.count("\n", 0, offset) + 1

    def literal_groups(self):
        """Runs of adjacent literals (only white space between), joined."""
        groups, run = [], []
        for lit in self.literals:
            if run and self.code[run[-1][1]:lit[0]].strip() == "":
                run.append(lit)
            else:
                if run:
                    groups.append(run)
                run = [lit]
        if run:
            groups.append(run)
        return [(g[0][0], g[-1][1], "".join(v for _, _, v in g)) for g in groups]


SCOPE_HEAD = re.compile(r"^(?:template\s*<.*>\s*)?(?:namespace|class|struct|union|enum|extern)\b", re.S)
ACCESS = re.compile(r"^\s*(?:(?:public|private|protected)\s*:(?!:)\s*)+")
QUALIFIED = re.compile(r"((?:[A-Za-z_]\w*\s*(?:<[^<>()]*>)?\s*::\s*)*~?[A-Za-z_]\w*|operator\s*[^\s(]+)\s*$")
ASSIGN = re.compile(r"(?<![=!<>])=(?!=)")
LAST_NAME = re.compile(r"([A-Za-z_]\w*)\s*(?:\[[^\]]*\]\s*)*$")


def places(code):
    """(start, end, name) of every function body and initialiser outside functions:
    the place a statement stands in. Member functions defined in a class carry its name."""
    found = []
    stack = []  # (kind, name, start); kind: scope, body, init
    head_start = 0
    last_function = ""
    for i, c in enumerate(code):
        if c == ";":
            if not any(k != "scope" for k, _, _ in stack):
                # a declaration outside functions: its initialiser is a place of its own
                head = ACCESS.sub("", code[head_start:i])
                eq = ASSIGN.search(head)
                if eq and "(" not in head[:eq.start()]:
                    m = LAST_NAME.search(head[:eq.start()])
                    if m:
                        found.append((head_start, i + 1, m.group(1)))
                head_start = i + 1
        elif c == "{":
            if any(k != "scope" for k, _, _ in stack):
                stack.append(("inner", "", i))
                continue
            head = ACCESS.sub("", code[head_start:i]).strip()
            classes = [n for k, n, _ in stack if k == "scope" and n]
            if SCOPE_HEAD.match(head):
                m = re.match(r"^(?:template\s*<.*>\s*)?(class|struct|union)\s+(?:\w+\s+)?([A-Za-z_]\w*)", head, re.S)
                stack.append(("scope", m.group(2) if m else "", i))
            else:
                paren = head.find("(")
                eq_at = ASSIGN.search(re.sub(r"operator\s*[^\s(]+", lambda m: " " * len(m.group(0)), head))
                eq = eq_at.start() if eq_at else -1
                if head == "" or head.startswith((",", ":")):
                    name = last_function  # a constructor's member initialisers
                    kind = "body"
                elif eq >= 0 and (paren < 0 or eq < paren):
                    m = LAST_NAME.search(head[:eq])
                    name, kind = (m.group(1) if m else ""), "init"
                elif paren >= 0:
                    m = QUALIFIED.search(re.sub(r"<[^<>()]*>\s*$", "", head[:paren]))
                    name = re.sub(r"<[^<>]*>|\s+", "", m.group(1)) if m else ""
                    if classes and "::" not in name:
                        name = "::".join(classes + [name])
                    kind = "body"
                    last_function = name
                else:
                    m = LAST_NAME.search(head)
                    name, kind = (m.group(1) if m else ""), "init"
                # a function's place starts at its head: its member initialisers are in it
                stack.append((kind, name, head_start if kind == "body" else i))
            head_start = i + 1
        elif c == "}":
            if stack:
                kind, name, start = stack.pop()
                if kind in ("body", "init") and name:
                    found.append((start, i + 1, name))
            if not any(k != "scope" for k, _, _ in stack):
                head_start = i + 1
    return found


# --- finding statements --------------------------------------------------------------

PART = r'(?:\[[\w%]+\]|\\?"[\w%]+\\?"|`[\w%]+`|%\d+|[A-Za-z_]\w*)'
NAME = PART + r'(?:\.?' + PART + r')*'
# update [or <conflict>] [only] <table> [[as] <alias>]
TARGET = r"(?:or\s+\w+\s+)?(?:only\s+)?(?!of\b|on\b)" + NAME + r"(?:\s+(?:as\s+)?(?!set\b)\w+)?"
WHOLE = re.compile(
    r"\bupdate\s+" + TARGET + r"\s+set\b"                # update t set, update only t s set
    r"|(?<!\w)(?<!for )update\s+set\b"                   # an upsert's do update set
    r"|\bdelete\s+from\b"
    r"|\binsert\s+or\s+replace\b|\breplace\s+into\b"     # a row replaced: the old one deleted
    # the verb given by .arg(): "%1 from %2 where", "%1 %2 set"
    r"|^\s*%\d+\s+(?:from\s+" + NAME + r"\s*(?:$|;|\bwhere\b|\busing\b|\breturning\b)|" + TARGET + r"\s+set\b)",
    re.I)
# truncate [table] [only] <table>, where a statement starts
STATEMENT_START = r"(?:^|;|\bbegin\b|\bthen\b|\$\$)\s*"
TRUNCATE = re.compile(STATEMENT_START + r"truncate\s+(?:table\s+)?(?:only\s+)?" + NAME, re.I)
# A literal ending in the start of a statement is one when code joins more to it.
PIECE = re.compile(r"(?<!for )\b(?:update(?:\s+(?!of\b|on\b)" + TARGET + r")?|delete(?:\s+from)?)\s*$"
                   r"|" + STATEMENT_START + r"truncate(?:\s+table)?(?:\s+only)?\s*$", re.I)
# An insert and the table it writes.
INSERT_INTO = re.compile(r"\b(?:insert\s+(?:or\s+\w+\s+)?into|replace\s+into)\s+(?:only\s+)?(" + NAME + r")", re.I)
JOINED_AFTER = re.compile(r"^\s*\)?\s*(?:\+|%|<<|\.\s*arg\b)")
JOINED_BEFORE = re.compile(r"(?:\+|\+=|<<|%|[^=!<>]=|\breturn)\s*(?:\b(?:QStringLiteral|QLatin1String|QString|u8|u)\s*\()?\s*$")
# Calls whose arguments become part of a statement: .arg(), a list's append.
JOINING_CALLS = {"arg", "append", "prepend", "push_back", "emplace_back"}
WRAPPERS = {"QStringLiteral", "QLatin1String", "QLatin1StringView", "QString", "QStringView", "u8", "u", "L"}
MAY_WRITE = re.compile(r"\b(?:update|delete|replace|truncate|insert)\b|%\d+\s+(?:from|\S+\s+set)\b|\bTakenRows\b|"
                       r"\.\s*(?:remove|insert|insertEach)\s*\(|\bRecordset\b|\bsetTable\b|\b(?:Update|Compare|Delete)AsRead\b", re.I)
# The helpers' one-row inserts: GuardedWrite::insert(table, columns, values), TakenRows::insertEach(...)
INSERT_CALL = re.compile(r"\.\s*(?:insert|insertEach)\s*\(")
HELPER_CALL = re.compile(r"(\bTakenRows\s+\w+\s*\(|\bTakenRows\s*[({]|\.\s*remove\s*\()")
RECORDSET_OPEN = re.compile(r"\bRecordset\s*::\s*open\s*\(")
TABLE_MODEL = re.compile(r"(?:\.|->|^|[^\w.>])\s*setTable\s*\(")
OPENERS, CLOSERS = "({[", ")}]"


def fold(text):
    return re.sub(r"\s+", " ", text).strip()


def table_name(name):
    """A table as a statement writes it ("lt", [lt], `lt`, main.lt), bare and in lower case."""
    return re.sub(r'[\[\]"`\\]', "", name).split(".")[-1].lower()


def inserts_child(text):
    """True when the statement text inserts into a table of CHILDREN."""
    return any(table_name(m.group(1)) in CHILDREN for m in INSERT_INTO.finditer(text))


def enclosing(code, offset):
    """The bracket (offset, character) that holds `offset`, or (-1, '')."""
    depth = 0
    for k in range(offset - 1, -1, -1):
        c = code[k]
        if c in CLOSERS:
            depth += 1
        elif c in OPENERS:
            if depth == 0:
                return k, c
            depth -= 1
        elif c == ";" and depth == 0:
            return -1, ""
    return -1, ""


def callee(code, paren):
    m = re.search(r"([A-Za-z_]\w*)\s*$", code[:paren])
    return m.group(1) if m else ""


def joined_by_call_or_list(code, start, end):
    """True when the literal is an argument of .arg() or of a list's append, or an
    element of a braced list (a QStringList joined later), wrappers looked through."""
    at = start
    while True:
        opener, c = enclosing(code, at)
        if c == "(":
            name = callee(code, opener)
            if name in WRAPPERS:
                at = opener
                continue
            return name in JOINING_CALLS
        if c == "{":
            before = code[:opener].rstrip()
            return before == "" or before[-1] in "=(,{<+" or bool(re.search(r"\b(?:QStringList|return)$", before))
        return False


def arguments(code, paren):
    """[(start, end)] of the top-level arguments of the call whose '(' is at `paren`."""
    out, depth, begin = [], 0, paren + 1
    for k in range(paren + 1, len(code)):
        c = code[k]
        if c in OPENERS:
            depth += 1
        elif c in CLOSERS:
            if depth == 0:
                if code[begin:k].strip():
                    out.append((begin, k))
                return out
            depth -= 1
        elif c == "," and depth == 0:
            out.append((begin, k))
            begin = k + 1
    return out


PARAMETER = re.compile(r"^\s*(?:const\s+)?[\w:]+(?:<[^<>]*>)?\s*[&*]+\s*\w+\s*(?:=.*)?$", re.S)


def declared(code, at, args):
    """True for the helper's own declaration or definition, not a call."""
    return bool(re.search(r"\b(?:class|struct)\s*$", code[max(0, at - 20):at])) or \
        any(PARAMETER.match(code[a:b]) for a, b in args)


def shown(src, literal_at, a, b):
    """An argument as the list names it: a literal's text, or the expression with its
    literals quoted and their wrappers dropped."""
    parts, k = [], a
    for start, end, value in src.literal_groups():
        if a <= start and end <= b:
            parts.append(src.code[k:start])
            parts.append('"' + value + '"')
            k = end
    parts.append(src.code[k:b])
    text = fold("".join(parts))
    for _ in range(3):
        text = re.sub(r"\b(?:" + "|".join(WRAPPERS) + r')\s*\(\s*("[^"]*")\s*\)', r"\1", text)
    text = re.sub(r'\b(?:u8|u|L)("[^"]*")(?:_s|_L1)?', r"\1", text)
    text = re.sub(r'("[^"]*")_(?:s|L1)\b', r"\1", text)
    m = re.fullmatch(r'"([^"]*)"', text)
    return fold(m.group(1)) if m else text


def literal_argument(src, a, b):
    """The text of an argument that is one literal (its wrappers looked through), else None."""
    inside = [(start, end, value) for start, end, value in src.literal_groups() if a <= start and end <= b]
    if len(inside) != 1:
        return None
    start, end, value = inside[0]
    rest = src.code[a:start] + src.code[end:b]
    rest = re.sub(r"\b(?:" + "|".join(WRAPPERS) + r")\b|_s\b|_L1\b|[()\s]", "", rest)
    return value if rest == "" else None


def statements_in(rel, text, src=None):
    """[(path, place, statement, line, need)] of one source file: need is WRITE for an
    update, delete or truncate, PARENT for an insert into a table of CHILDREN."""
    if not MAY_WRITE.search(text):
        return []
    src = src or Source(text)
    found = []

    def add(at, statement, need=WRITE):
        found.append((at, (rel, src.place_at(at), fold(statement), src.line_at(at), need)))

    for start, end, value in src.literal_groups():
        piece = PIECE.search(value) and (JOINED_AFTER.match(src.code[end:end + 40]) or
                                         JOINED_BEFORE.search(src.code[max(0, start - 40):start]) or
                                         joined_by_call_or_list(src.code, start, end))
        if WHOLE.search(value) or TRUNCATE.search(value) or piece:
            add(start, value)
        if inserts_child(value):
            add(start, value, PARENT)
    literal_at = {s: v for s, _, v in src.literal_groups()}
    # The write helpers' deletes: TakenRows(table, where, ...) and GuardedWrite::remove(table, where, binds)
    for m in HELPER_CALL.finditer(src.code):
        args = arguments(src.code, m.end() - 1)
        if len(args) < 3 if m.group(1).startswith(".") else len(args) < 2:
            continue  # another remove(): a string's, a list's
        if m.group(1).startswith(".") and len(args) != 3:
            continue
        if declared(src.code, m.start(), args):
            continue
        table, where = shown(src, literal_at, *args[0]), shown(src, literal_at, *args[1])
        add(m.start(), f"delete from {table} where {where}")
    # The helpers' one-row inserts into a table given as a literal.
    for m in INSERT_CALL.finditer(src.code):
        args = arguments(src.code, m.end() - 1)
        if len(args) != 3 or declared(src.code, m.start(), args):
            continue
        table = literal_argument(src, *args[0])
        if table is None or table_name(table) not in CHILDREN:
            continue
        columns = shown(src, literal_at, *args[1])
        listed = re.fullmatch(r'\{\s*("[^"]*"\s*(?:,\s*"[^"]*"\s*)*)\}', columns)
        if listed:
            columns = ",".join(re.findall(r'"([^"]*)"', listed.group(1)))
        add(m.start(), f"insert into {table} ({columns})", PARENT)
    # A record set opened on a base table: updateBatch() writes that table's rows.
    for m in RECORDSET_OPEN.finditer(src.code):
        args = arguments(src.code, m.end() - 1)
        if len(args) < 4 or declared(src.code, m.start(), args):
            continue
        table, sql = shown(src, literal_at, *args[3]), shown(src, literal_at, *args[1])
        add(m.start(), f"recordset on {table}: {sql}")
        if table.lower() in CHILDREN:
            add(m.start(), f"recordset on {table}: {sql}", PARENT)
    # A table model writes the table it is set on.
    for m in TABLE_MODEL.finditer(src.code):
        args = arguments(src.code, m.end() - 1)
        if len(args) != 1:
            continue
        table = shown(src, literal_at, *args[0])
        add(m.start(), f"table model on {table}")
        if table.lower() in CHILDREN:
            add(m.start(), f"table model on {table}", PARENT)
    return [f for _, f in sorted(found, key=lambda x: x[0])]


# --- the shared compare given something to compare ----------------------------------

# A function's parameter (a type and a name), never a call's argument.
PARAMETER_LIKE = re.compile(r"^\s*(?:const\s+)?[\w:]+(?:<[^<>]*>)?(?:\s*[&*]+\s*|\s+)[A-Za-z_]\w*\s*(?:=.*)?$", re.S)
COMPARE_HELPER = re.compile(r"\b(UpdateAsRead|CompareAsRead|DeleteAsRead)\b")
# The calls that compare a column with what was read; .write() only writes.
COMPARING = {"UpdateAsRead": {"set", "check"}, "CompareAsRead": {"check"}, "DeleteAsRead": {"check"}}
# What a helper given nothing to compare would do.
UNCOMPARED = {"UpdateAsRead": "write", "CompareAsRead": "lock the row", "DeleteAsRead": "delete"}
CHAIN_CALL = re.compile(r"\s*(?:\.|->)\s*([A-Za-z_]\w*)\s*\(")
QUALIFIERS = re.compile(r"(?:\b[A-Za-z_]\w*\s*::\s*)*$")


def closing(code, opener):
    """The offset just past the bracket that closes the one at `opener`."""
    depth = 0
    for k in range(opener, len(code)):
        if code[k] in OPENERS:
            depth += 1
        elif code[k] in CLOSERS:
            depth -= 1
            if depth == 0:
                return k + 1
    return len(code)


def chained(code, at):
    """The names of the calls chained from `at` (.a(...).b(...)->c(...))."""
    names = []
    while True:
        m = CHAIN_CALL.match(code, at)
        if not m:
            return names
        names.append(m.group(1))
        at = closing(code, m.end() - 1)


def statement_end(code, at):
    """The offset of the `;` that ends the statement going on at `at`."""
    depth = 0
    for k in range(at, len(code)):
        c = code[k]
        if c in OPENERS:
            depth += 1
        elif c in CLOSERS:
            depth -= 1
            if depth < 0:
                return k
        elif c == ";" and depth == 0:
            return k
    return len(code)


def compares_in(rel, text, src=None):
    """[(path, place, line, helper, handed_on)] of each db::UpdateAsRead, db::CompareAsRead or
    db::DeleteAsRead made in one source file and given nothing to compare."""
    if rel in SHARED_COMPARE_FILES or not COMPARE_HELPER.search(text):
        return []
    src = src or Source(text)
    code = src.code
    faults, judged = [], set()

    def body_of(offset):
        inside = [(b, e) for b, e, _ in src.places if b <= offset < e]
        return min(inside, key=lambda r: r[1] - r[0]) if inside else (0, len(code))

    def judge(helper, at, calls, variable=None, declared_end=None):
        handed_on = False
        calls = list(calls)
        if variable:
            _, body_end = body_of(at)
            for use in re.finditer(r"\b" + re.escape(variable) + r"\b", code[declared_end:body_end]):
                after = declared_end + use.end()
                if CHAIN_CALL.match(code, after):
                    calls += chained(code, after)
                else:
                    handed_on = True
        if not COMPARING[helper] & set(calls):
            faults.append((rel, src.place_at(at), src.line_at(at), helper, handed_on))

    for m in COMPARE_HELPER.finditer(code):
        if m.start() in judged:
            continue
        helper, after = m.group(1), m.end()
        member = re.match(r"\s*::\s*([A-Za-z_]\w*)\s*\(", code[after:])
        if member:
            if member.group(1) != "onlyRow":
                continue  # intoEmptyTable compares by itself; anything else is the helper's own
            made_at, call_end = m.start(), closing(code, after + member.end() - 1)
            if re.match(r"\s*(?:\{|const\b|noexcept\b|->)", code[call_end:]):
                continue  # its definition
        elif re.match(r"\s*[({]", code[after:]):
            made_at, call_end = m.start(), closing(code, after + re.match(r"\s*", code[after:]).end())
        else:
            var = re.match(r"\s*([A-Za-z_]\w*)\s*([({=])", code[after:])
            if not var or var.group(1) in ("const", "operator"):
                continue  # a reference, a pointer, a type named: nothing is made here
            name, how = var.group(1), var.group(2)
            if how == "=":
                end = statement_end(code, after + var.end())
                rhs = code[after + var.end():end]
                if "intoEmptyTable" in rhs:
                    for inner in COMPARE_HELPER.finditer(code, after + var.end(), end):
                        judged.add(inner.start())
                    continue
                calls = []
                for inner in COMPARE_HELPER.finditer(code, after + var.end(), end):
                    judged.add(inner.start())
                    tail = re.match(r"\s*(?:::\s*\w+\s*)?[({]", code[inner.end():])
                    if tail:
                        calls += chained(code, closing(code, inner.end() + tail.end() - 1))
                judge(helper, m.start(), calls, name, end)
                continue
            close = closing(code, after + var.end() - 1)
            if not re.match(r"\s*[;,]", code[close:]) or \
                    any(PARAMETER_LIKE.match(code[a:b]) for a, b in arguments(code, after + var.end() - 1)):
                continue  # a function returning one
            judge(helper, m.start(), [], name, close)
            continue
        # A made one: its chained calls, and the variable it is kept in (auto u = db::UpdateAsRead(...)).
        head = m.start() - len(QUALIFIERS.search(code[:m.start()]).group(0))
        kept = re.search(r"\b([A-Za-z_]\w*)\s*=\s*$", code[:head])
        if kept:
            judge(helper, made_at, chained(code, call_end), kept.group(1), statement_end(code, call_end))
        else:
            judge(helper, made_at, chained(code, call_end))
    return faults


def read_folder(root, d, x):
    """False for a folder the check does not read: tests, benchmarks, hidden folders and
    build trees (the top-level build* folders, any folder CMake configured)."""
    if x in SKIP_DIRS or x.startswith("."):
        return False
    if os.path.samefile(d, root) and x.startswith("build"):
        return False
    return not os.path.exists(os.path.join(d, x, "CMakeCache.txt"))


def source_files(root):
    for d, dirs, files in os.walk(root):
        dirs[:] = sorted(x for x in dirs if read_folder(root, d, x))
        for f in sorted(files):
            if f.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(d, f), root).replace(os.sep, "/")


def read_tree(root):
    """The statements found under `root`, and the shared compares given nothing to compare."""
    found, faults = [], []
    for rel in source_files(root):
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            text = f.read()
        src = Source(text) if MAY_WRITE.search(text) else None
        found += statements_in(rel, text, src)
        faults += compares_in(rel, text, src)
    return found, faults


def find_statements(root):
    return read_tree(root)[0]


# --- the list ----------------------------------------------------------------------

def read_list(path):
    """[(path, place, kind, statement, reason, line)] and the errors of its form."""
    entries, errors = [], []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            parts = line.split(" | ")
            if len(parts) < 5:
                errors.append(f"{LIST}:{number}: not `path | place | KIND | statement | reason`")
                continue
            rel, place, kind, reason = parts[0].strip(), parts[1].strip(), parts[2].strip(), parts[-1].strip()
            statement = fold(" | ".join(parts[3:-1]))
            if kind not in KINDS and kind not in PARENT_KINDS:
                errors.append(f"{LIST}:{number}: unknown kind {kind} (one of {', '.join([*KINDS, *PARENT_KINDS])})")
                continue
            if kind == "SHARED_COMPARE" and rel != SHARED_COMPARE:
                errors.append(f"{LIST}:{number}: {rel}: only {SHARED_COMPARE} is the shared compare")
                continue
            if not reason:
                errors.append(f"{LIST}:{number}: {rel}: `{statement}` gives no reason")
                continue
            entries.append((rel, place, kind, statement, reason, number))
    return entries, errors


def need_of(kind):
    return PARENT if kind in PARENT_KINDS else WRITE


def key(rel, place, statement, need=WRITE):
    return (rel, place, statement.lower(), need)


def parents_of(statement):
    tables = [table_name(m.group(1)) for m in INSERT_INTO.finditer(statement)]
    tables += [t.lower() for t in re.findall(r"^(?:insert into|recordset on|table model on) (\w+)", statement)]
    return sorted({p for t in tables for p in CHILDREN.get(t, ())})


def check(found, entries, faults=()):
    """The errors, and the listed statements that still need the shared compare."""
    errors, unguarded = [], []
    waiting = {}
    for e in entries:
        waiting.setdefault(key(e[0], e[1], e[3], need_of(e[2])), []).append(e)
    for rel, place, statement, line, need in found:
        listed = waiting.get(key(rel, place, statement, need))
        if listed:
            e = listed.pop(0)
            if e[2] == "UNGUARDED":
                unguarded.append(f"{rel}:{line} ({place}): {statement}")
            continue
        if need == PARENT:
            errors.append(f"{rel}:{line} ({place}): `{statement}` adds a row that refers to "
                          f"{', '.join(parents_of(statement))}: list it in {LIST} with how its parent is known "
                          f"to be there ({' or '.join(PARENT_KINDS)}) and why")
        else:
            errors.append(f"{rel}:{line} ({place}): `{statement}` is neither the shared compare nor listed "
                          f"in {LIST} with its reason")
    for left in waiting.values():
        for rel, place, kind, statement, _, number in left:
            errors.append(f"{LIST}:{number}: {rel} ({place}) has no statement `{statement}` (any more)"
                          f"{' that inserts into a table of CHILDREN' if kind in PARENT_KINDS else ''}: "
                          f"remove the entry or name the statement as it now stands")
    for rel, place, line, helper, handed_on in faults:
        compares = " or ".join(f".{c}()" for c in sorted(COMPARING[helper], reverse=True))
        why = ("is handed on before it is given " + compares) if handed_on else ("is given no " + compares)
        errors.append(f"{rel}:{line} ({place}): db::{helper} {why}: it would "
                      f"{UNCOMPARED[helper]} without comparing what was read")
    return errors, unguarded


def check_tree(root):
    """The errors, the statements still without the shared compare, and the list's entries."""
    entries, errors = read_list(os.path.join(root, LIST))
    found, faults = read_tree(root)
    more, unguarded = check(found, entries, faults)
    return errors + more, unguarded, entries


def read_references(path):
    """child -> its parent tables, from the build's list of the schema's references.
    Raises ValueError for a list that is missing, empty or of a wrong form."""
    children = {}
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError as e:
        raise ValueError(f"{path}: {e.strerror}: the list of the schema's references is written by ctest's "
                         f"write_check_references (build the tests first)")
    for number, line in enumerate(lines, 1):
        if not line.strip() or line.startswith("#"):
            continue
        parts = line.split("\t")
        if len(parts) != 4 or not all(re.fullmatch(r"\w+(?:,\w+)*", p) for p in parts):
            raise ValueError(f"{path}:{number}: not `table<TAB>parent table<TAB>columns<TAB>parent's columns`")
        child, parent = parts[0].lower(), parts[1].lower()
        children[child] = tuple(sorted({*children.get(child, ()), parent}))
    if not children:
        raise ValueError(f"{path}: names no reference: the schema declares some")
    return children


def main():
    args = sys.argv[1:]
    references = None
    if "--references" in args:
        at = args.index("--references")
        references = args[at + 1] if at + 1 < len(args) else ""
        del args[at:at + 2]
    positional = [a for a in args if not a.startswith("--")]
    root = positional[0] if positional else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    try:
        CHILDREN.clear()
        CHILDREN.update(read_references(references if references is not None else os.path.join(root, REFERENCES)))
    except ValueError as e:
        print(f"write check: {e}")
        return 1
    if "--print" in args:
        for rel, place, statement, line, need in find_statements(root):
            print(f"{rel} | {place} | {'?' if need == WRITE else '?PARENT'} | {statement} | line {line}")
        return 0
    errors, unguarded, entries = check_tree(root)
    for e in errors:
        print(e)
    if errors:
        print(f"write check: {len(errors)} statement(s) or entries out of step")
        return 1
    for u in unguarded:
        print("still without the shared compare:", u)
    print(f"write check: every update, delete and insert of a row referring to another is listed ({len(entries)} entries, "
          f"{len(unguarded)} write-back(s) still without the shared compare)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
