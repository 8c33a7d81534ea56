#!/usr/bin/env python3
"""The list-reading check finds a window that reads the database as it opens outside
the list-reading piece, however deep in its own functions, and a window refused on a
failed read that is shown by its own exec(); it passes what reads through the piece,
later or not at all, and fails an allowance that no longer names a read."""
import os
import types
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
# The checker's file name has a hyphen, so it is loaded by path, not imported.
CHECKER = os.path.join(HERE, "..", "check-list-reading.py")
check = types.ModuleType("check_list_reading")
check.__file__ = CHECKER
with open(CHECKER, encoding="utf-8") as source:
    exec(compile(source.read(), CHECKER, "exec"), check.__dict__)

HEADER = """
class Base : public QDialog {
protected:
    db::Database& m_db;
};
class Win : public Base {
public:
    Win(db::Database& db, QWidget* parent);
    bool Form_Load();
private:
    void fill();
    void show_rows();
    void drop();
    std::unique_ptr<db::Database> m_conn;
};
"""


def faults(body, allowed=None, header=HEADER, opener=""):
    files = {"a/win.h": header, "a/win.cpp": body, "a/main.cpp": opener}
    tree = check.Tree({rel: (text, check.code_of(text)) for rel, text in files.items()})
    return check.check(tree, {} if allowed is None else allowed)


class OpeningReads(unittest.TestCase):
    def test_a_read_at_opening_outside_the_piece_is_found_however_deep(self):
        cases = {
            "in the constructor": "Win::Win(db::Database& db, QWidget* p) : Base(p), m_db(db) { m_db.select(\"x\"); }",
            "through its functions": """
                Win::Win(db::Database& db, QWidget* p) : Base(p), m_db(db) { Form_Load(); }
                bool Win::Form_Load() { show_rows(); return true; }
                void Win::show_rows() { fill(); }
                void Win::fill() { m_rows = readAll(*m_conn); }""",
            "a failure only told": """
                Win::Win(db::Database& db, QWidget* p) : Base(p), m_db(db) {
                    try { m_rows = readAll(m_db); } catch (const std::exception& e) { ui::showFailure(e); }
                }""",
            "in its show event": "void Win::showEvent(QShowEvent*) { m_conn->scalar(\"x\"); }",
            "a constructor's own parameter": "Win::Win(db::Database& db, QWidget* p) : Base(p), m_db(db) { readAll(db); }",
            "after a char literal": "Win::Win(db::Database& db, QWidget* p) : Base(p), m_db(db) { t.split(u'{'); readAll(m_db); }",
        }
        for name, body in cases.items():
            with self.subTest(name):
                found = faults(body)
                self.assertEqual(len(found), 1, found)
                self.assertIn("a/win.cpp", found[0])
                self.assertIn("window Win", found[0])

    def test_reads_through_the_piece_later_or_none_pass(self):
        cases = {
            "read at opening": """
                Win::Win(db::Database& db, QWidget* p) : Base(p), m_db(db) { Form_Load(); }
                bool Win::Form_Load() { return ui::readAtOpening(*this, [this] { fill(); }); }
                void Win::fill() { m_rows = readAll(m_db); }""",
            "refreshed": "bool Win::Form_Load() { return ui::refreshList(*grid, [this] { fill(); }, {}); }"
                         "void Win::fill() { m_rows = readAll(m_db); }",
            "a catch that marks, through the window's own function": """
                bool Win::Form_Load() {
                    try { m_rows = readAll(m_db); } catch (const std::exception& e) { drop(); return false; }
                    return true;
                }
                void Win::drop() { m_rows.clear(); ui::markNotRead(*grid); }""",
            "a handler run later": """
                Win::Win(db::Database& db, QWidget* p) : Base(p), m_db(db) {
                    connect(b, &QPushButton::clicked, this, [this] { fill(); });
                }
                void Win::fill() { m_rows = readAll(m_db); }""",
            "the handle kept by a widget": "Win::Win(db::Database& db, QWidget* p) : Base(p), m_db(db) {"
                                           " grid = new Grid(m_db, this); k = m_db.kind(); }",
            "a function no opening calls": "void Win::fill() { m_rows = readAll(m_db); }",
            "no window": "Engine::Engine(db::Database& db) : m_db(db) { m_db.select(\"x\"); }",
        }
        for name, body in cases.items():
            with self.subTest(name):
                self.assertEqual(faults(body), [])

    def test_an_allowance_holds_its_read_alone_and_fails_once_it_names_none(self):
        body = "Win::Win(db::Database& db, QWidget* p) : Base(p), m_db(db) { readAll(m_db); m_db.select(\"x\"); }"
        found = faults(body, {("Win::Win", "readAll"): "why"})
        self.assertEqual(len(found), 1, found)
        self.assertIn("(select)", found[0])
        found = faults("Win::Win(db::Database& db, QWidget* p) : Base(p), m_db(db) {}", {("Win::Win", "readAll"): "why"})
        self.assertEqual(len(found), 1, found)
        self.assertIn("drop the entry", found[0])


class Openers(unittest.TestCase):
    REFUSING = "bool Win::Form_Load() { return ui::readAtOpening(*this, [this] { fill(); }); }"

    def test_a_window_refused_on_a_failed_read_is_opened_by_the_piece(self):
        cases = {
            "exec": ("void open() { ns::Win w(db, this); w.exec(); }", 1),
            "show": ("void open() { auto* w = new Win(db, this); w->show(); }", 1),
            "execRead": ("void open() { Win w(db, this); ui::execRead(w); }", 0),
            "showRead": ("void open() { Win* w; w = new Win(db, this); ui::showRead(w); }", 0),
        }
        for name, (opener, count) in cases.items():
            with self.subTest(name):
                found = faults(self.REFUSING, opener=opener)
                self.assertEqual(len(found), count, found)
                if count:
                    self.assertIn("a/main.cpp:1: Win", found[0])

    def test_a_window_never_refused_may_open_itself(self):
        self.assertEqual(faults("bool Win::Form_Load() { return true; }",
                                opener="void open() { Win w(db, this); w.exec(); }"), [])


if __name__ == "__main__":
    unittest.main()
