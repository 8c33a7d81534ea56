#!/usr/bin/env python3
"""The write check (run by ctest as `write_check`).

A write-back of a row a window read goes through the shared compare
(db::UpdateAsRead). Every SQL `update` and `delete` statement written out in the
program's sources (not its tests) stands in scripts/write_statements.txt with the
kind of write it is and why it cannot overwrite what another workstation saved
meanwhile; the shared compare's own statements stand there as such, and only they
may. A statement the list does not hold fails, and so does an entry that no longer
names a statement. UNGUARDED entries (write-backs still to be mended) pass and are
named each run.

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
(`for update`) are no statements.

A statement is named by its file, the function (or table) it stands in and its text
with white space folded, so that it keeps its name when lines move. The list holds
one line a statement:

    path | place | KIND | statement | reason

The same statement twice in one place needs two lines.
"""
import os
import re
import sys

SOURCE_SUFFIXES = (".cpp", ".h", ".c", ".hpp")
SKIP_DIRS = {".git", "build", "bench", "tests", "testing"}
LIST = "scripts/write_statements.txt"
SHARED_COMPARE = "common/db/row_as_read.cpp"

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


# --- reading C++ -------------------------------------------------------------------

class Source:
    """A source file split into its string literals and its code (literals and
    comments blanked, lengths kept, so offsets match the file)."""

    def __init__(self, text):
        self.text = text
        self.literals = []  # (start, end, value)
        code = list(text)
        i, n = 0, len(text)

        def blank(a, b, keep_quotes=False):
            for k in range(a, b):
                if code[k] != "\n":
                    code[k] = " "
            if keep_quotes:
                code[a] = code[b - 1] = '"'

        line_start = True
        while i < n:
            c = text[i]
            if line_start and c == "#":
                # a preprocessor line (with its continuations): a macro's literals count
                j = i
                while j < n and not (text[j] == "\n" and text[j - 1] != "\\"):
                    j += 1
                if not re.match(r"#\s*include\b", text[i:j]):
                    for m in re.finditer(r'"((?:[^"\\\n]|\\.)*)"', text[i:j]):
                        self.literals.append((i + m.start(), i + m.end(), re.sub(r"\\(.)", r"\1", m.group(1))))
                blank(i, j)
                i = j
                continue
            if c == "\n":
                line_start = True
                i += 1
                continue
            if not c.isspace():
                line_start = False
            if text.startswith("//", i):
                j = text.find("\n", i)
                j = n if j < 0 else j
                blank(i, j)
                i = j
            elif text.startswith("/*", i):
                j = text.find("*/", i + 2)
                j = n if j < 0 else j + 2
                blank(i, j)
                i = j
            elif c == '"':
                raw = re.search(r"(?:u8|u|U|L)?R$", text[max(0, i - 3):i])
                if raw and not re.match(r"\w", text[i - len(raw.group(0)) - 1] if i - len(raw.group(0)) > 0 else " "):
                    m = re.match(r'"([^(\s]{0,16})\(', text[i:])
                    close = ")" + m.group(1) + '"'
                    j = text.find(close, i + len(m.group(0)))
                    j = n if j < 0 else j + len(close)
                    value = text[i + len(m.group(0)):j - len(close)]
                else:
                    j, out = i + 1, []
                    while j < n and text[j] != '"' and text[j] != "\n":
                        if text[j] == "\\" and j + 1 < n:
                            out.append(text[j + 1] if text[j + 1] in "\"'\\?" else " ")
                            j += 2
                        else:
                            out.append(text[j])
                            j += 1
                    j += 1
                    value = "".join(out)
                self.literals.append((i, j, value))
                blank(i, j, keep_quotes=True)
                i = j
            elif c == "'":
                k = i - 1
                while k >= 0 and (text[k].isalnum() or text[k] == "_"):
                    k -= 1
                if text[k + 1:i][:1].isdigit():
                    i += 1  # a digit separator: 1'000
                    continue
                j = i + 1
                while j < n and text[j] != "'" and text[j] != "\n":
                    j += 2 if text[j] == "\\" else 1
                blank(i, j + 1)
                i = j + 1
            else:
                i += 1
        self.code = "".join(code)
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
# A literal ending in the start of a statement is one when code joins more to it.
PIECE = re.compile(r"(?<!for )\b(?:update(?:\s+(?!of\b|on\b)" + TARGET + r")?|delete(?:\s+from)?)\s*$", re.I)
JOINED_AFTER = re.compile(r"^\s*\)?\s*(?:\+|%|<<|\.\s*arg\b)")
JOINED_BEFORE = re.compile(r"(?:\+|\+=|<<|%|[^=!<>]=|\breturn)\s*(?:\b(?:QStringLiteral|QLatin1String|QString|u8|u)\s*\()?\s*$")
# Calls whose arguments become part of a statement: .arg(), a list's append.
JOINING_CALLS = {"arg", "append", "prepend", "push_back", "emplace_back"}
WRAPPERS = {"QStringLiteral", "QLatin1String", "QLatin1StringView", "QString", "QStringView", "u8", "u", "L"}
MAY_WRITE = re.compile(r"\b(?:update|delete|replace)\b|%\d+\s+(?:from|\S+\s+set)\b|\bTakenRows\b|\.\s*remove\s*\(|\bRecordset\b|\bsetTable\b", re.I)
HELPER_CALL = re.compile(r"(\bTakenRows\s+\w+\s*\(|\bTakenRows\s*[({]|\.\s*remove\s*\()")
RECORDSET_OPEN = re.compile(r"\bRecordset\s*::\s*open\s*\(")
TABLE_MODEL = re.compile(r"(?:\.|->|^|[^\w.>])\s*setTable\s*\(")
OPENERS, CLOSERS = "({[", ")}]"


def fold(text):
    return re.sub(r"\s+", " ", text).strip()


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


def statements_in(rel, text):
    """[(path, place, statement, line)] of one source file."""
    if not MAY_WRITE.search(text):
        return []
    src = Source(text)
    found = []
    for start, end, value in src.literal_groups():
        piece = PIECE.search(value) and (JOINED_AFTER.match(src.code[end:end + 40]) or
                                         JOINED_BEFORE.search(src.code[max(0, start - 40):start]) or
                                         joined_by_call_or_list(src.code, start, end))
        if WHOLE.search(value) or piece:
            found.append((start, (rel, src.place_at(start), fold(value), src.line_at(start))))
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
        found.append((m.start(), (rel, src.place_at(m.start()), fold(f"delete from {table} where {where}"),
                                   src.line_at(m.start()))))
    # A record set opened on a base table: updateBatch() writes that table's rows.
    for m in RECORDSET_OPEN.finditer(src.code):
        args = arguments(src.code, m.end() - 1)
        if len(args) < 4 or declared(src.code, m.start(), args):
            continue
        table, sql = shown(src, literal_at, *args[3]), shown(src, literal_at, *args[1])
        found.append((m.start(), (rel, src.place_at(m.start()), fold(f"recordset on {table}: {sql}"),
                                  src.line_at(m.start()))))
    # A table model writes the table it is set on.
    for m in TABLE_MODEL.finditer(src.code):
        args = arguments(src.code, m.end() - 1)
        if len(args) != 1:
            continue
        found.append((m.start(), (rel, src.place_at(m.start()), fold(f"table model on {shown(src, literal_at, *args[0])}"),
                                  src.line_at(m.start()))))
    return [f for _, f in sorted(found, key=lambda x: x[0])]


def source_files(root):
    for d, dirs, files in os.walk(root):
        dirs[:] = sorted(x for x in dirs if x not in SKIP_DIRS and not x.startswith(("build", ".")))
        for f in sorted(files):
            if f.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(d, f), root).replace(os.sep, "/")


def find_statements(root):
    found = []
    for rel in source_files(root):
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            found += statements_in(rel, f.read())
    return found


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
            if kind not in KINDS:
                errors.append(f"{LIST}:{number}: unknown kind {kind} (one of {', '.join(KINDS)})")
                continue
            if kind == "SHARED_COMPARE" and rel != SHARED_COMPARE:
                errors.append(f"{LIST}:{number}: {rel}: only {SHARED_COMPARE} is the shared compare")
                continue
            if not reason:
                errors.append(f"{LIST}:{number}: {rel}: `{statement}` gives no reason")
                continue
            entries.append((rel, place, kind, statement, reason, number))
    return entries, errors


def key(rel, place, statement):
    return (rel, place, statement.lower())


def check(found, entries):
    """The errors, and the listed statements that still need the shared compare."""
    errors, unguarded = [], []
    waiting = {}
    for e in entries:
        waiting.setdefault(key(e[0], e[1], e[3]), []).append(e)
    for rel, place, statement, line in found:
        listed = waiting.get(key(rel, place, statement))
        if listed:
            e = listed.pop(0)
            if e[2] == "UNGUARDED":
                unguarded.append(f"{rel}:{line} ({place}): {statement}")
            continue
        errors.append(f"{rel}:{line} ({place}): `{statement}` is neither the shared compare nor listed "
                      f"in {LIST} with its reason")
    for left in waiting.values():
        for rel, place, _, statement, _, number in left:
            errors.append(f"{LIST}:{number}: {rel} ({place}) has no statement `{statement}` (any more): "
                          f"remove the entry or name the statement as it now stands")
    return errors, unguarded


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    if "--print" in sys.argv:
        for rel, place, statement, line in find_statements(root):
            print(f"{rel} | {place} | ? | {statement} | line {line}")
        return 0
    entries, errors = read_list(os.path.join(root, LIST))
    more, unguarded = check(find_statements(root), entries)
    errors += more
    for e in errors:
        print(e)
    if errors:
        print(f"write check: {len(errors)} statement(s) or entries out of step")
        return 1
    for u in unguarded:
        print("still without the shared compare:", u)
    print(f"write check: every update and delete is listed ({len(entries)} entries, "
          f"{len(unguarded)} write-back(s) still without the shared compare)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
