#!/usr/bin/env python3
"""The write check finds every update, delete and truncate, and every insert of a
row that refers to another, however it is written, names it by its place, and fails
on a statement not listed and on an entry left over; it fails a shared compare given
nothing to compare."""
import os
import sys
import tempfile
import types
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
# The checker's file name has a hyphen, so it is loaded by path, not imported.
CHECKER = os.path.join(HERE, "..", "check-writes.py")
check = types.ModuleType("check_writes")
check.__file__ = CHECKER
with open(CHECKER, encoding="utf-8") as source:
    exec(compile(source.read(), CHECKER, "exec"), check.__dict__)

# The references as the build writes them from the table descriptions
# (common/db/testing/schema_references.cpp): the tests' own copy.
REFERENCES = """# table\tparent table\tcolumns\tparent's columns
scxx\tsm\tkzh\tkzh
lt\tscxx\ttmh\ttmh
lt\treader\tdzzh\tdzzh
tsxj\tscxx\ttmh\ttmh
tsxj\treader\tdzzh\tdzzh
tsyj\tscxx\ttmh\ttmh
tsyj\treader\tdzzh\tdzzh
tsdy\tsm\tkzh\tkzh
yelk\ttsdd\tddph\tid
qkdh\tqkml\tqkbh\tid
ddgl\tqkml\tqkbh\tid
"""


def read_references(text):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "references.tsv")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return check.read_references(path)


check.CHILDREN.update(read_references(REFERENCES))


def found(text, path="x/a.cpp", need=check.WRITE):
    return [(place, statement) for _, place, statement, _, n in check.statements_in(path, text) if n == need]


def run(sources, listing):
    """The errors and the statements still without the compare, for a tree of `sources`
    (a file named CMakeCache.txt is written as it is)."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in sources.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        os.makedirs(os.path.join(root, "scripts"), exist_ok=True)
        with open(os.path.join(root, check.LIST), "w", encoding="utf-8") as f:
            f.write(listing)
        errors, unguarded, _ = check.check_tree(root)
        return errors, unguarded


SAVE = 'void save(Database& db) {\n    db.execute(QStringLiteral("update sm set sm=? where kzh=?"), {a, b});\n}\n'


class Finding(unittest.TestCase):
    def test_statements_however_written(self):
        cases = [
            ('void f() { db.execute(QStringLiteral("update sm set a=? where b=?")); }', "update sm set a=? where b=?"),
            ('void f() { db.execute("UPDATE Reader SET qkje = 0"); }', "UPDATE Reader SET qkje = 0"),
            ('void f() { db.execute(u"delete from lt where tmh=?"_s); }', "delete from lt where tmh=?"),
            ('void f() { q("update \\"user\\" set yhmm=?"); }', 'update "user" set yhmm=?'),
            ('void f() { q("update [user] set a=1"); }', "update [user] set a=1"),
            ('void f() { q(QStringLiteral("update %1 set %2").arg(t, s)); }', "update %1 set %2"),
            # adjacent literals are one statement
            ('void f() { q(QStringLiteral("update ddgl set sdsl=?, "\n  "bz=? where id=?")); }',
             "update ddgl set sdsl=?, bz=? where id=?"),
            # assembled from pieces
            ('void f() { q(QStringLiteral("update ") + table + " set a=?"); }', "update"),
            ('void f() { q(QStringLiteral("update sm set ") + sets.join(",")); }', "update sm set"),
            ('void f() { q(QStringLiteral("update tsm") + rest); }', "update tsm"),
            ('void f() { QString s = QStringLiteral("delete "); s += "from " + t; }', "delete"),
            ('void f() { q(QLatin1String("delete from ") + t); }', "delete from"),
            # a raw string, over lines
            ('void f() { q(R"(update mrc\n  set fno=?)"); }', "update mrc set fno=?"),
            # an upsert, and a statement in a trigger body
            ('void f() { q("insert into t (a) values (?) on conflict (a) do update set b=excluded.b"); }',
             "insert into t (a) values (?) on conflict (a) do update set b=excluded.b"),
            ('void f() { q("create trigger x after delete on t begin delete from u where ref = old.id; end"); }',
             "create trigger x after delete on t begin delete from u where ref = old.id; end"),
            # a macro
            ('#define KEEP "delete from log where rq<?"\nvoid f() {}', "delete from log where rq<?"),
        ]
        for text, statement in cases:
            with self.subTest(text=text):
                self.assertEqual([s for _, s in found(text)], [statement])

    def test_shapes_that_write_without_the_usual_text(self):
        cases = [
            # a record set opened on a table: its updateBatch updates, inserts and deletes rows of it
            ('void f() { auto rs = db::Recordset::open(db, QStringLiteral("select tmh,zt from scxx where kzh=?"), {k},\n'
             '                                       QStringLiteral("scxx"), {QStringLiteral("tmh")}); rs.updateBatch(); }',
             ["recordset on scxx: select tmh,zt from scxx where kzh=?"]),
            ('Hits::Hits(Database& db) : m_rs(Recordset::open(db, QStringLiteral("select ") + kColumns + " from tsm",\n'
             '                                                 {}, table, {QStringLiteral("id")})) {}',
             ['recordset on table: "select " + kColumns + " from tsm"']),
            # a table model writes its table
            ('void f() { QSqlTableModel m(nullptr, db); m.setTable(QStringLiteral("reader")); m.submitAll(); }',
             ["table model on reader"]),
            ('void f() { auto* m = new QSqlRelationalTableModel(this, db); m->setTable(name); }', ["table model on name"]),
            # a verb or a table given by .arg()
            ('void f() { q(QStringLiteral("%1 from %2 where id=?").arg(verb, table)); }', ["%1 from %2 where id=?"]),
            ('void f() { q(QStringLiteral("%1 %2 set zt=? where tmh=?").arg(verb, table)); }', ["%1 %2 set zt=? where tmh=?"]),
            ('void f() { q(QStringLiteral("%1 %2 where kzh=?").arg(QStringLiteral("delete from"), table)); }', ["delete from"]),
            ('void f() { q(QStringLiteral("%1 t set a=?").arg(soft ? "update" : "update only")); }',
             ["%1 t set a=?", "update", "update only"]),
            ('void f() { q(QStringLiteral("update [%1] set a=?").arg(t)); q(QStringLiteral("update %1.%2 set a=?").arg(s, t)); }',
             ["update [%1] set a=?", "update %1.%2 set a=?"]),
            # a list of words joined into a statement
            ('void f() { q(QStringList{QStringLiteral("delete"), QStringLiteral("from"), t, QStringLiteral("where id=?")}.join(u\' \')); }',
             ["delete"]),
            ('void f() { QStringList parts; parts.append(QStringLiteral("update sm")); parts.append("set a=?"); q(parts.join(" ")); }',
             ["update sm"]),
            # update only, or a conflict clause, insert or replace, replace into
            ('void f() { q("update only reader set zt=? where dzzh=?"); }', ["update only reader set zt=? where dzzh=?"]),
            ('void f() { q("UPDATE OR IGNORE scxx SET zt=?"); }', ["UPDATE OR IGNORE scxx SET zt=?"]),
            ('void f() { q("insert or replace into tsdy (tmh, lx) values (?, ?)"); }',
             ["insert or replace into tsdy (tmh, lx) values (?, ?)"]),
            ('void f() { q("REPLACE INTO tsdy (tmh) values (?)"); }', ["REPLACE INTO tsdy (tmh) values (?)"]),
            # a table alias
            ('void f() { q("update scxx s set zt=? where s.tmh=?"); }', ["update scxx s set zt=? where s.tmh=?"]),
            ('void f() { q("update \\"user\\" as u set yhmm=? where u.id=?"); }', ['update "user" as u set yhmm=? where u.id=?']),
            ('void f() { q(QStringLiteral("update ") + t + QStringLiteral(" s")); }', ["update"]),
            # the write helpers with their table or where clause in a variable
            ('void f() { db::TakenRows taken(table, QStringLiteral("tmh=?"), {b}, {}, {}); }', ["delete from table where tmh=?"]),
            ('void f() { w.remove(m_table, where, {id}); }', ["delete from m_table where where"]),
        ]
        for text, statements in cases:
            with self.subTest(text=text):
                self.assertEqual([s for _, s in found(text)], statements)

    def test_what_is_no_statement(self):
        cases = [
            'void f() { return QStringLiteral(" for update"); }',
            'void f() { if (s.startsWith(QLatin1String("update "))) throw E("the guard must be an update"); }',
            'void f() { if (isWord(t, "update") || isWord(t, "delete")) {} }',
            'void f() { q("create trigger x after update of a on t begin select 1; end"); }',
            'void f() { q("create trigger x before update on t begin select 1; end"); }',
            'void f() { delete item; m_list.remove(3); }',
            '// db.execute("update reader set qkje=? where dzzh=?");\nvoid f() {}',
            '/* "delete from lt" */ void f() { char c = \'"\'; int n = 1\'000; q("select 1"); }',
            '#include "update_delete.h"\nvoid f() {}',
            'void f() { info(QStringLiteral("删除成功，已更新")); }',
            # the other removes, a read-only record set, a replace() call, words that are no list joined
            'void f() { s.remove(0, 1); env.remove(name); digits.remove(QLatin1Char(\'-\')); }',
            'void f() { auto rs = Recordset::openReadOnly(db, QStringLiteral("select * from sm")); }',
            'void f() { q("select replace(a, \'x\', \'y\') into t from sm"); }',
            'void f() { ui.setText(QStringLiteral("updated")); tr("%1 from the list").arg(n); }',
            # the helpers' own declarations and definitions
            'class TakenRows { TakenRows(const QString& table, const QString& where, const QVariantList& binds); };',
            'Recordset Recordset::open(Database& db, const QString& sql, const QVariantList& binds,\n'
            '                          const QString& table, const QStringList& keys) { return {}; }',
        ]
        for text in cases:
            with self.subTest(text=text):
                self.assertEqual(found(text), [])

    def test_the_write_helpers_deletes(self):
        text = ('void give(Database& db) {\n'
                '  db::GuardedWrite w(QStringLiteral("update scxx set zt=? where tmh=? and zt=?"), {a, b, c});\n'
                '  w.remove(QStringLiteral("tsyj"), QStringLiteral("dzzh=? and tmh=?"), {d, b});\n'
                '  db::TakenRows taken(QStringLiteral("lt"), QStringLiteral("tmh=?"), {b}, {}, {});\n'
                '  names.remove(QStringLiteral("x"));\n'
                '}\n')
        self.assertEqual(sorted(found(text)), [
            ("give", "delete from lt where tmh=?"),
            ("give", "delete from tsyj where dzzh=? and tmh=?"),
            ("give", "update scxx set zt=? where tmh=? and zt=?"),
        ])

    def test_places(self):
        text = '''
namespace folium::x {
namespace {
const QString kWhere = QStringLiteral("delete from a where id=?");
constexpr Step kSteps[2] = {
    {"一", "delete from b"},
    {"二", "update para set c=null"},
};
}  // namespace

class Store {
public:
    void clear() { db.execute("delete from c"); }
};

Renumbering::Renumbering(Database& db) : m_db(db), m_lock{db, QStringLiteral("x")} {
    m_db.execute(QStringLiteral("delete from sm where 1=0"));
}

template <typename T>
QList<T> Reader<T>::drop(int id) const {
    auto later = [&] { db.execute("delete from d where id=?", {id}); };
    if (id > 0) { later(); }
    return {};
}

bool operator==(const A& a, const A& b) { q("update e set f=1"); return true; }
}
'''
        self.assertEqual(found(text), [
            ("kWhere", "delete from a where id=?"),
            ("kSteps", "delete from b"),
            ("kSteps", "update para set c=null"),
            ("Store::clear", "delete from c"),
            ("Renumbering::Renumbering", "delete from sm where 1=0"),
            ("Reader::drop", "delete from d where id=?"),
            ("operator==", "update e set f=1"),
        ])
        # a statement in a constructor's member initialisers stands in the constructor
        text = ('Import::Import(Database& db)\n    : m_rs(Recordset::open(db, QStringLiteral("select * from tsm"), {},\n'
                '                           QStringLiteral("tsm"), {QStringLiteral("id")})), m_n(0) {}\n')
        self.assertEqual(found(text), [("Import::Import", "recordset on tsm: select * from tsm")])

    def test_test_and_build_folders_are_not_read(self):
        sources = {f"{d}/a.cpp": SAVE for d in ("x/tests", "common/db/testing", "bench/db", "build", "build-asan/x",
                                                ".cache/x", "x/out")}
        sources["x/out/CMakeCache.txt"] = "CMAKE_BUILD_TYPE:STRING=Debug\n"  # a build tree made below the top
        self.assertEqual(run(sources, ""), ([], []))

    def test_every_program_source_is_read(self):
        # .cc files, and program folders named build... below the top level (no CMake cache in them)
        for path in ("x/a.cc", "x/a.cxx", "x/a.hh", "cataloguing/builder/a.cpp", "x/build/a.cpp", "x/build-rules/a.h"):
            with self.subTest(path=path):
                errors, _ = run({path: SAVE}, "")
                self.assertEqual(len(errors), 1, errors)
                self.assertIn(f"{path}:2 (save): `update sm set sm=? where kzh=?` is neither", errors[0])

    def test_truncate_is_a_statement_like_delete(self):
        cases = [
            ('void f() { q("truncate table scxx"); }', ["truncate table scxx"]),
            ('void f() { q(QStringLiteral("TRUNCATE lt RESTART IDENTITY")); }', ["TRUNCATE lt RESTART IDENTITY"]),
            ('void f() { q(QStringLiteral("truncate only %1").arg(t)); }', ["truncate only %1"]),
            ('void f() { q("begin; truncate log; commit"); }', ["begin; truncate log; commit"]),
            ('void f() { q(QStringLiteral("truncate table ") + t); }', ["truncate table"]),
            # no statement: a string cut short, a privilege list, a checkpoint's mode, words in a message
            ('void f() { s.truncate(3); q("pragma wal_checkpoint(truncate)"); }', []),
            ('void f() { q("select has_table_privilege(?, \'INSERT, UPDATE, DELETE, TRUNCATE, TRIGGER\')"); }', []),
            ('void f() { info(QStringLiteral("the name may truncate at 20 letters")); }', []),
        ]
        for text, statements in cases:
            with self.subTest(text=text):
                self.assertEqual([st for _, st in found(text)], statements)
        errors, _ = run({"x/a.cpp": 'void purge() {\n  q("truncate table ltjl");\n}\n'}, "")
        self.assertEqual(len(errors), 1, errors)
        self.assertIn("x/a.cpp:2 (purge): `truncate table ltjl` is neither", errors[0])
        entry = "x/a.cpp | purge | CRITERIA | truncate table ltjl | the operator's purge\n"
        self.assertEqual(run({"x/a.cpp": 'void purge() {\n  q("truncate table ltjl");\n}\n'}, entry), ([], []))


class Listing(unittest.TestCase):
    ENTRY = "x/a.cpp | save | ATOMIC | update sm set sm=? where kzh=? | a reason\n"

    def test_a_listed_statement_passes_and_keeps_its_entry_when_lines_move(self):
        self.assertEqual(run({"x/a.cpp": SAVE}, self.ENTRY), ([], []))
        moved = "// a comment\n\n\nint other() { return 1; }\n" + SAVE.replace("db.execute(", "db.execute(\n        ")
        self.assertEqual(run({"x/a.cpp": moved}, self.ENTRY), ([], []))

    def test_a_new_statement_fails_naming_file_line_place_and_statement(self):
        errors, _ = run({"x/a.cpp": SAVE, "y/b.cpp": "void drop() {\n  q(\"delete from reader\");\n}\n"}, self.ENTRY)
        self.assertEqual(len(errors), 1, errors)
        self.assertIn("y/b.cpp:2 (drop): `delete from reader` is neither the shared compare nor listed", errors[0])

    def test_a_stale_entry_fails_naming_file_and_statement(self):
        errors, _ = run({"x/a.cpp": SAVE.replace("update sm", "update tsm")}, self.ENTRY)
        self.assertEqual(len(errors), 2, errors)
        self.assertTrue(any("x/a.cpp (save) has no statement `update sm set sm=? where kzh=?`" in e for e in errors), errors)

    def test_a_statement_moved_to_another_function_is_no_longer_the_one_listed(self):
        errors, _ = run({"x/a.cpp": SAVE.replace("void save", "void store")}, self.ENTRY)
        self.assertEqual(len(errors), 2, errors)

    def test_each_copy_of_a_statement_needs_its_own_entry(self):
        twice = SAVE.replace("}\n", '    db.execute(QStringLiteral("update sm set sm=? where kzh=?"), {c, d});\n}\n')
        errors, _ = run({"x/a.cpp": twice}, self.ENTRY)
        self.assertEqual(len(errors), 1, errors)
        self.assertEqual(run({"x/a.cpp": twice}, self.ENTRY * 2), ([], []))
        errors, _ = run({"x/a.cpp": SAVE}, self.ENTRY * 2)
        self.assertEqual(len(errors), 1, errors)

    def test_case_and_white_space_do_not_matter(self):
        entry = "x/a.cpp | save | ATOMIC | UPDATE sm  SET sm=?   where kzh=? | a reason\n"
        self.assertEqual(run({"x/a.cpp": SAVE}, entry), ([], []))

    def test_unguarded_entries_pass_and_are_named(self):
        entry = self.ENTRY.replace("ATOMIC", "UNGUARDED")
        errors, unguarded = run({"x/a.cpp": SAVE}, entry)
        self.assertEqual(errors, [])
        self.assertEqual(unguarded, ["x/a.cpp:2 (save): update sm set sm=? where kzh=?"])

    def test_entries_of_a_wrong_form(self):
        cases = [
            ("x/a.cpp | save | SOMEHOW | update sm set sm=? where kzh=? | a reason\n", "unknown kind SOMEHOW"),
            ("x/a.cpp | save | ATOMIC | update sm set sm=? where kzh=? |  \n", "gives no reason"),
            ("x/a.cpp | save | update sm set sm=? where kzh=?\n", "not `path | place | KIND | statement | reason`"),
            ("x/a.cpp | save | SHARED_COMPARE | update sm set sm=? where kzh=? | the helper\n",
             "only common/db/guard/row_as_read.cpp is the shared compare"),
        ]
        for entry, message in cases:
            with self.subTest(entry=entry):
                errors, _ = run({"x/a.cpp": SAVE}, "# a comment\n\n" + entry)
                self.assertTrue(any(message in e for e in errors), errors)

    def test_a_statement_holding_a_bar(self):
        source = 'void save() { q("update t set a = b || ? where id=?"); }\n'
        entry = "x/a.cpp | save | ATOMIC | update t set a = b || ? where id=? | a reason\n"
        self.assertEqual(run({"x/a.cpp": source}, entry), ([], []))


class RowsReferringToAnother(unittest.TestCase):
    LOAN = 'void lend() {\n  q("insert into lt (tmh,dzzh) values(?,?)");\n}\n'
    ENTRY = "x/a.cpp | lend | REFERENCED | insert into lt (tmh,dzzh) values(?,?) | the copy and the reader under their locks\n"

    def test_inserts_into_a_table_that_refers_to_another(self):
        loan = 'void f() { q("insert into lt (tmh,dzzh) values(?,?)"); }'
        cases = [
            (loan, ["insert into lt (tmh,dzzh) values(?,?)"]),
            ('void f() { q(QStringLiteral("INSERT INTO \\"TSXJ\\" (dzzh) VALUES (?)")); }', ['INSERT INTO "TSXJ" (dzzh) VALUES (?)']),
            ('void f() { q("insert or ignore into [scxx] (tmh) values (?)"); }', ["insert or ignore into [scxx] (tmh) values (?)"]),
            ('void f() { q("replace into tsdy (tmh) values (?)"); }', ["replace into tsdy (tmh) values (?)"]),
            ('void f() { q("insert into yelk (ddph) select ? where exists (select 1 from tsdd where id=?)"); }',
             ["insert into yelk (ddph) select ? where exists (select 1 from tsdd where id=?)"]),
            # the helpers' one-row inserts, a record set or a table model on such a table
            ('void f() { w.insert(QStringLiteral("lt"), {QStringLiteral("tmh"), QStringLiteral("dzzh")}, {b, c}); }',
             ["insert into lt (tmh,dzzh)"]),
            ('void f() { t.insertEach(QStringLiteral("tsyj"), kColumns, {b}); }', ["insert into tsyj (kColumns)"]),
            ('void f() { auto rs = Recordset::open(db, QStringLiteral("select * from qkdh where id=?"), {-1},\n'
             '                                   QStringLiteral("qkdh"), {QStringLiteral("id")}); }',
             ["recordset on qkdh: select * from qkdh where id=?"]),
            ('void f() { m.setTable(QStringLiteral("ddgl")); }', ["table model on ddgl"]),
        ]
        for text, statements in cases:
            with self.subTest(text=text):
                self.assertEqual([st for _, st in found(text, need=check.PARENT)], statements)
        self.assertEqual(found(loan), [])  # an insert alone needs no write kind

    def test_what_adds_no_row_referring_to_another(self):
        cases = [
            'void f() { q("insert into ltjl (tmh,dzzh) values(?,?)"); q("insert into tscc (tmh) values (?)"); }',
            'void f() { q("insert into lttj_day (rq) values (?)"); q("select * from lt where tmh=?"); }',
            'void f() { q(QStringLiteral("insert into %1 (%2) values (%3)").arg(t, c, v)); }',
            'void f() { w.insert(table, columns, values); names.insert(QStringLiteral("lt"), 1); l.insert(0, 2, x); }',
            'void f() { auto rs = Recordset::open(db, QStringLiteral("select * from tsm"), {}, QStringLiteral("tsm"), {k}); }',
            '// q("insert into lt (tmh) values (?)");\nvoid f() {}',
        ]
        for text in cases:
            with self.subTest(text=text):
                self.assertEqual(found(text, need=check.PARENT), [])

    def test_an_insert_not_listed_with_how_its_parent_is_there_fails(self):
        errors, _ = run({"x/a.cpp": self.LOAN}, "")
        self.assertEqual(len(errors), 1, errors)
        self.assertIn("x/a.cpp:2 (lend): `insert into lt (tmh,dzzh) values(?,?)` adds a row that refers to reader, scxx",
                      errors[0])
        self.assertEqual(run({"x/a.cpp": self.LOAN}, self.ENTRY), ([], []))
        self.assertEqual(run({"x/a.cpp": self.LOAN}, self.ENTRY.replace("REFERENCED", "REFERENCE_ONLY")), ([], []))
        # a write kind does not say where the parent is
        errors, _ = run({"x/a.cpp": self.LOAN}, self.ENTRY.replace("REFERENCED", "LOCKED"))
        self.assertEqual(len(errors), 2, errors)
        self.assertTrue(any("adds a row that refers to reader, scxx" in e for e in errors), errors)
        # an entry left when the insert is gone
        errors, _ = run({"x/a.cpp": "void lend() {}\n"}, self.ENTRY)
        self.assertEqual(len(errors), 1, errors)
        self.assertIn("has no statement `insert into lt (tmh,dzzh) values(?,?)`", errors[0])

    def test_an_upsert_or_a_record_set_needs_its_write_kind_and_its_parent_kind(self):
        sources = {"x/a.cpp": 'void keep() {\n  q("insert into ddgl (qkbh,qs) values (?,?) on conflict (qkbh,qs) '
                              'do update set ydsl=excluded.ydsl");\n}\n'}
        statement = "insert into ddgl (qkbh,qs) values (?,?) on conflict (qkbh,qs) do update set ydsl=excluded.ydsl"
        write = f"x/a.cpp | keep | DERIVED | {statement} | kept from the subscribers\n"
        parent = f"x/a.cpp | keep | REFERENCED | {statement} | the periodical under its lock\n"
        self.assertEqual(run(sources, write + parent), ([], []))
        for listing in (write, parent):
            with self.subTest(listing=listing):
                errors, _ = run(sources, listing)
                self.assertEqual(len(errors), 1, errors)

    def test_the_child_tables_are_read_from_the_list_the_build_writes(self):
        self.assertEqual(check.CHILDREN["lt"], ("reader", "scxx"))
        self.assertEqual(check.CHILDREN["yelk"], ("tsdd",))
        self.assertNotIn("ltjl", check.CHILDREN)
        # a two-column key names its parent once
        self.assertEqual(read_references("kp\tpp\ta,b\tx,y\n"), {"kp": ("pp",)})

    def test_the_check_does_not_run_without_the_list_of_references(self):
        for text in ("", "# remarks only\n", "lt\treader\n", "lt reader dzzh dzzh\n", "lt\treader\td-z\tdzzh\n"):
            with self.subTest(text=text):
                with self.assertRaises(ValueError):
                    read_references(text)
        with tempfile.TemporaryDirectory() as root:
            with self.assertRaises(ValueError) as missing:
                check.read_references(os.path.join(root, "references.tsv"))
            self.assertIn("write_check_references", str(missing.exception))


class TheSharedCompareComparesSomething(unittest.TestCase):
    def faults(self, text, path="x/a.cpp"):
        return [(place, helper, handed_on) for _, place, _, helper, handed_on in check.compares_in(path, text)]

    def test_cases(self):
        cases = [
            # compared
            ('void a() { db::UpdateAsRead(QStringLiteral("sm"), {k}, {v}).set(c, r, w).run(db); }', []),
            ('void a() { db::UpdateAsRead(t, {k}, {v})\n  .write(QStringLiteral("czy"), n)\n  .check(c, r)\n  .run(db); }', []),
            ('void a() { db::UpdateAsRead u(t, {k}, {v});\n for (int i = 0; i < 3; ++i) u.set(c[i], r[i], w[i]);\n u.run(db); }', []),
            ('void a() { db::UpdateAsRead u(t, {k}, {v}); if (x) u.write(c, w); else u.check(c, r); '
             'guard([&] { u.run(db); }); }', []),
            ('void a() { auto u = db::UpdateAsRead::onlyRow(t).set(cs, rs, ws); u.run(db); }', []),
            ('void a() { folium::db::DeleteAsRead(t, {k}, {v}).check(cs, rs).run(db); }', []),
            ('void a() { DeleteAsRead d(t, {k}, {v}); d.check(c, r); d.run(db); }', []),
            ('void a() { db::CompareAsRead(t, {k}, {v}).check(cs, rs).run(db); }', []),
            # the first row of an empty table compares by itself
            ('void a() { db::UpdateAsRead first = db::UpdateAsRead::intoEmptyTable(t);\n'
             ' for (int i = 0; i < n; ++i) first.write(c[i], w[i]);\n first.run(db); }', []),
            # no construction: a reference, a type named, a function taking or giving one
            ('void a(db::UpdateAsRead& u, const db::DeleteAsRead* d) { u.run(db); }', []),
            ('db::UpdateAsRead made(const QString& t);\nusing db::UpdateAsRead;', []),
            ('// db::UpdateAsRead(t, {k}, {v}).write(c, w).run(db);\nvoid a() {}', []),
            # nothing to compare
            ('void a() { db::UpdateAsRead(QStringLiteral("sm"), {k}, {v}).write(c, w).run(db); }',
             [("a", "UpdateAsRead", False)]),
            ('void a() { db::UpdateAsRead(t, {k}, {v}).run(db); }', [("a", "UpdateAsRead", False)]),
            ('void A::b() { db::UpdateAsRead u(t, {k}, {v});\n for (int i = 0; i < 3; ++i) u.write(c[i], w[i]);\n u.run(db); }',
             [("A::b", "UpdateAsRead", False)]),
            ('void a() { auto u = db::UpdateAsRead(t, {k}, {v}).write(c, w); u.run(db); }', [("a", "UpdateAsRead", False)]),
            ('void a() { db::UpdateAsRead::onlyRow(t).write(c, w).run(db); }', [("a", "UpdateAsRead", False)]),
            ('void a() { db::DeleteAsRead(t, {k}, {v}).run(db); }', [("a", "DeleteAsRead", False)]),
            ('void a() { DeleteAsRead d(t, {k}, {v}); d.run(db); }', [("a", "DeleteAsRead", False)]),
            ('void a() { db::CompareAsRead(t, {k}, {v}).run(db); }', [("a", "CompareAsRead", False)]),
            ('void a() { db::CompareAsRead c(t, {k}, {v}); if (x) c.check(k, r); }\n'
             'void b() { db::CompareAsRead c(t, {k}, {v}); c.run(db); }', [("b", "CompareAsRead", False)]),
            # handed on before any compare: what the other code does is not seen
            ('void a() { db::UpdateAsRead u(t, {k}, {v}); fill(u); u.run(db); }', [("a", "UpdateAsRead", True)]),
            # a variable of the same name in another function is another one
            ('void a() { db::UpdateAsRead u(t, {k}, {v}); u.write(c, w); u.run(db); }\n'
             'void b() { db::UpdateAsRead u(t, {k}, {v}); u.set(c, r, w); u.run(db); }', [("a", "UpdateAsRead", False)]),
        ]
        for text, faults in cases:
            with self.subTest(text=text):
                self.assertEqual(self.faults(text), faults)

    def test_the_shared_compare_itself_is_not_judged(self):
        own = 'UpdateAsRead UpdateAsRead::onlyRow(const QString& t) { return UpdateAsRead(t, Target::OnlyRow); }\n'
        self.assertEqual(self.faults(own, check.SHARED_COMPARE), [])
        self.assertEqual(len(self.faults(own, "x/a.cpp")), 1)

    def test_a_write_without_compare_fails_whatever_the_list_says(self):
        source = 'void save() {\n  db::UpdateAsRead(QStringLiteral("sm"), {k}, {v}).write(c, w).run(db);\n}\n'
        errors, _ = run({"x/a.cpp": source}, "")
        self.assertEqual(errors, ["x/a.cpp:2 (save): db::UpdateAsRead is given no .set() or .check(): "
                                  "it would write without comparing what was read"])
        source = 'void drop() {\n  db::DeleteAsRead d(t, {k}, {v});\n  keep(d);\n  d.run(db);\n}\n'
        errors, _ = run({"x/a.cpp": source}, "")
        self.assertEqual(errors, ["x/a.cpp:2 (drop): db::DeleteAsRead is handed on before it is given .check(): "
                                  "it would delete without comparing what was read"])
        source = 'void lock() {\n  db::CompareAsRead(t, {k}, {v}).run(db);\n}\n'
        errors, _ = run({"x/a.cpp": source}, "")
        self.assertEqual(errors, ["x/a.cpp:2 (lock): db::CompareAsRead is given no .check(): "
                                  "it would lock the row without comparing what was read"])


class TheRepository(unittest.TestCase):
    def test_every_listed_kind_is_known_and_the_shared_compare_is_listed_as_such(self):
        root = os.path.join(HERE, "..", "..")
        entries, errors = check.read_list(os.path.join(root, check.LIST))
        self.assertEqual(errors, [])
        shared = [e for e in entries if e[2] == "SHARED_COMPARE"]
        self.assertTrue(shared)
        self.assertTrue(all(e[0] == check.SHARED_COMPARE for e in shared))
        # every child insert of the program stands with how its parent is there
        self.assertTrue(any(e[2] in check.PARENT_KINDS for e in entries))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=1)
