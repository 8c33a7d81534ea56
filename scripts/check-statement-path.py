#!/usr/bin/env python3
"""The statement-path check (run by ctest as `statement_path_check`).

Every statement the programs send goes through the connection's one path,
db::Database (common/db/database.h): execute, scalar, select, exec, prepare and
run. There a session the server ended is opened anew first, the library reached is
held to the one the program opened, and a failure is worded in Chinese with what
became of the work. A statement sent past it meets none of that: on a session the
server has ended it fails with the driver's words ("Unable to create query").

This check fails on a statement sent around that path:
  - a QSqlQuery made on a connection (`QSqlQuery q(db.sql())`, `QSqlQuery(m_db)`);
  - a statement run on the driver's connection itself (`db.sql().exec(...)`) or on
    one fetched by its name (`QSqlDatabase::database(...)`);
  - a query run or prepared by its own exec(), prepare() or execBatch() (a query
    from Database::prepare() runs by Database::run() or runRead());
  - a statement sent by the client libraries themselves (PQexec and its kin,
    sqlite3_exec, sqlite3_prepare).
It is named by its file and line, unless it stands in a file of the path itself
(CORE) or its file and kind stand in ALLOWED with the reason. An ALLOWED entry that
no longer names such a statement fails too.

Sources are the .cpp and header files outside tests and test harnesses (`tests`,
`testing`), the benchmarks (`bench`), hidden folders and the build trees. Comments
are not read.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cpp_text import code_of  # noqa: E402

# The path itself.
CORE = {
    "common/db/database.cpp",
    "common/db/database.h",
}

# (file, kind) -> why that statement may go around the path.
ALLOWED = {
    ("common/db/sqlite_functions.cpp", "client library"):
        "reads SQLite's schema anew on the driver's handle, inside the path's own preparing "
        "(Database::syncSchema)",
    ("common/backup/pq_codes.cpp", "client library"):
        "a library loaded into pg_restore while a restore loads a backup: pg_restore's own "
        "statements passed on to libpq unchanged, what the server refused written down; the "
        "programs send nothing through it",
    ("common/db/search/like_case_forms.cpp", "client library"):
        "asks an in-memory database of its own how SQLite's trigram index folds characters; "
        "no library is read",
}

KINDS = [
    ("query on a connection", re.compile(r"\bQSqlQuery\s*(?:\w+\s*)?[({]\s*[^)}\s]")),
    ("driver's connection", re.compile(r"\bsql\(\)\s*\.\s*exec\s*\(|\bQSqlDatabase::database\s*\(")),
    ("client library", re.compile(
        r"\bPQ(?:exec|execParams|prepare|execPrepared|sendQuery|sendQueryParams|sendPrepare|sendQueryPrepared)\s*\("
        r"|\bsqlite3_(?:exec|prepare\w*)\s*\(")),
]

QUERY_NAME = re.compile(r"\bQSqlQuery\s*[&*]?\s*(\w+)\s*[;=({,)]")
SKIPPED_FOLDERS = {"tests", "testing", "bench"}


def statements_around(text):
    """(line, kind, what) of each statement the text sends around the path."""
    text = code_of(text)
    found = []

    def line_of(at):
        return text.count("\n", 0, at) + 1

    for kind, pattern in KINDS:
        for m in pattern.finditer(text):
            found.append((line_of(m.start()), kind, m.group(0).strip()))
    names = {m.group(1) for m in QUERY_NAME.finditer(text)} - {"const"}
    if names:
        own = re.compile(r"\b(?:%s)\s*(?:\.|->)\s*(?:exec|prepare|execBatch)\s*\(" % "|".join(sorted(names)))
        for m in own.finditer(text):
            found.append((line_of(m.start()), "query's own run", m.group(0).strip()))
    return sorted(found)


def sources(root):
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs
                         if not d.startswith(".") and d not in SKIPPED_FOLDERS and not d.startswith("build"))
        for name in sorted(files):
            if name.endswith((".cpp", ".h")):
                path = os.path.join(folder, name)
                yield os.path.relpath(path, root).replace(os.sep, "/"), path


def check(root):
    problems = []
    used = set()
    for rel, path in sources(root):
        if rel in CORE:
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for line, kind, what in statements_around(text):
            if (rel, kind) in ALLOWED:
                used.add((rel, kind))
                continue
            problems.append("%s:%d: a statement around the connection's path (%s): %s — run it with "
                            "db::Database (execute, scalar, select, exec, prepare and run)" % (rel, line, kind, what))
    for entry in sorted(set(ALLOWED) - used):
        problems.append("ALLOWED names no such statement any more: %s (%s)" % entry)
    return problems


def main(argv):
    if len(argv) != 2:
        print("usage: check-statement-path.py <source root>", file=sys.stderr)
        return 2
    problems = check(argv[1])
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
