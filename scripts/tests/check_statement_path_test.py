#!/usr/bin/env python3
"""The statement-path check finds a statement sent around db::Database however it is
written, reads no comment, and fails on an allowance left over."""
import os
import sys
import tempfile
import types
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
# The checker's file name has a hyphen, so it is loaded by path, not imported.
CHECKER = os.path.join(HERE, "..", "check-statement-path.py")
check = types.ModuleType("check_statement_path")
check.__file__ = CHECKER
with open(CHECKER, encoding="utf-8") as source:
    exec(compile(source.read(), CHECKER, "exec"), check.__dict__)


class StatementsAround(unittest.TestCase):
    def kinds(self, text):
        return [(line, kind) for line, kind, _ in check.statements_around(text)]

    def test_each_way_around_the_path_is_found_by_its_line(self):
        cases = [
            ("QSqlQuery q(db.sql());\nq.exec(query);", [(1, "query on a connection"), (2, "query's own run")]),
            ("QSqlQuery q{m_db};", [(1, "query on a connection")]),
            ("return QSqlQuery(db->sql());", [(1, "query on a connection")]),
            ("db.sql().exec(\"select 1\");", [(1, "driver's connection")]),
            ("auto c = QSqlDatabase::database(name);", [(1, "driver's connection")]),
            ("QSqlQuery insert = db.prepare(sql);\ninsert.exec();", [(2, "query's own run")]),
            ("QSqlQuery m_find;\nvoid f() {\n  m_find.prepare(s);\n}", [(3, "query's own run")]),
            ("QSqlQuery& q = held;\nq.execBatch();", [(2, "query's own run")]),
            ("PGresult* r = PQexec(conn, \"select 1\");", [(1, "client library")]),
            ("PQsendQueryParams(conn, t, 0, 0, 0, 0, 0, 0);", [(1, "client library")]),
            ("sqlite3_prepare_v2(h, s, -1, &st, nullptr);", [(1, "client library")]),
            # a quote in a character literal opens no string
            ("c = '\"'; s = \"//\"; QSqlQuery q(db.sql());", [(1, "query on a connection")]),
        ]
        for text, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(self.kinds(text), expected)

    def test_the_path_itself_and_what_sends_nothing_are_not_found(self):
        for text in [
            "QSqlQuery insert = db.prepare(sql);\ndb.run(insert);",
            "QSqlQuery q = db.exec(sql, binds);\nwhile (q.next()) {}",
            "QSqlQuery q;\nq = db.exec(sql);",
            "const QVariant v = db.scalar(\"select 1\");",
            "PGconn* conn = libpqConnection(db.sql());\nPQsocket(conn);",
            "// QSqlQuery q(db.sql()); q.exec(text);\n/* PQexec(conn, s) */",
            "QString s = \"// not a comment\"; QSqlQuery q = db.exec(s);",
            "if (c == '\"') f(); // QSqlQuery q(db.sql());",
            "auto s = R\"(QSqlQuery q(db.sql()); \")\"; f(s);",
        ]:
            with self.subTest(text=text):
                self.assertEqual(self.kinds(text), [])


class Check(unittest.TestCase):
    def write(self, root, rel, text):
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def test_named_outside_the_path_not_in_it_nor_in_tests(self):
        with tempfile.TemporaryDirectory() as root:
            self.write(root, "circulation/clock.cpp", "QSqlQuery q(db.sql());\n")
            self.write(root, "common/db/database.cpp", "QSqlQuery q(m_db);\nq.exec(text);\n")
            self.write(root, "common/db/tests/x_test.cpp", "QSqlQuery q(db.sql());\n")
            saved = check.ALLOWED
            check.ALLOWED = {}
            try:
                problems = check.check(root)
            finally:
                check.ALLOWED = saved
            self.assertEqual(len(problems), 1, problems)
            self.assertTrue(problems[0].startswith("circulation/clock.cpp:1: "), problems)

    def test_an_allowance_naming_nothing_fails(self):
        with tempfile.TemporaryDirectory() as root:
            self.write(root, "common/db/x.cpp", "int x;\n")
            saved = check.ALLOWED
            check.ALLOWED = {("common/db/x.cpp", "client library"): "gone"}
            try:
                problems = check.check(root)
            finally:
                check.ALLOWED = saved
            self.assertEqual(problems, ["ALLOWED names no such statement any more: common/db/x.cpp (client library)"])


if __name__ == "__main__":
    sys.exit(unittest.main())
