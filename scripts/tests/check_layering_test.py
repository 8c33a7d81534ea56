#!/usr/bin/env python3
"""The layering check fails on each broken rule and passes a sound tree."""
import os
import sys
import tempfile
import types
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
# The checker's file name has a hyphen, so it is loaded by path, not imported.
CHECKER = os.path.join(HERE, "..", "check-layering.py")
check = types.ModuleType("check_layering")
check.__file__ = CHECKER
with open(CHECKER, encoding="utf-8") as source:
    exec(compile(source.read(), CHECKER, "exec"), check.__dict__)

README = """# x
## Programs
| name | what |
|---|---|
| `jimu` | readers |
"""

DEVELOPERS = """# x
## Layout
- `common/db/`, `common/widgets/`, `cataloguing/zubo/`, `readers/jimu/`, `readers/forms/`
"""

SOUND = [
    ("folium_db", "STATIC_LIBRARY", "common/db", "", "", "Qt6::Core"),
    ("folium_widgets", "STATIC_LIBRARY", "common/widgets", "windows", "", "Qt6::Widgets,folium_db"),
    ("folium_import_forms", "STATIC_LIBRARY", "readers/forms", "", "", "Qt6::Widgets"),
    ("jimu", "EXECUTABLE", "readers/jimu", "", "program", "folium_widgets,folium_import_forms"),
    ("Qt6::Widgets", "INTERFACE_LIBRARY", "-", "", "", "Qt6::Core"),
    ("Qt6::Core", "INTERFACE_LIBRARY", "-", "", "", ""),
]


def make_tree(root, rows, readme=README, developers=DEVELOPERS, sources=None):
    for folder in ("common/db", "common/widgets", "cataloguing/zubo", "readers/jimu", "readers/forms"):
        os.makedirs(os.path.join(root, folder), exist_ok=True)
    for path in (sources or {}):
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
    for path, text in (sources or {"common/db/a.h": "", "common/db/a.cpp": '#include "a.h"\n'}).items():
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), "w", encoding="utf-8") as f:
            f.write(text)
    with open(os.path.join(root, "README.md"), "w", encoding="utf-8") as f:
        f.write(readme)
    os.makedirs(os.path.join(root, "docs"), exist_ok=True)
    with open(os.path.join(root, "docs", "developers.md"), "w", encoding="utf-8") as f:
        f.write(developers)
    graph = os.path.join(root, "targets.tsv")
    with open(graph, "w", encoding="utf-8") as f:
        for r in rows:
            f.write("\t".join(r) + "\n")
    return graph


def errors(rows, **kw):
    with tempfile.TemporaryDirectory() as root:
        graph = make_tree(root, rows, **kw)
        targets = check.read_graph(graph)
        return (check.check_links(targets) + check.check_includes(root) + check.check_db_rooms(root)
                + check.check_readme(root, targets))


class LayeringCheck(unittest.TestCase):
    def test_sound_tree_passes(self):
        self.assertEqual(errors(SOUND), [])

    def test_readers_reaching_cataloguing_through_another_target(self):
        rows = SOUND + [("folium_zubo_forms", "STATIC_LIBRARY", "cataloguing/zubo", "", "", "folium_db")]
        rows[1] = ("folium_widgets", "STATIC_LIBRARY", "common/widgets", "windows", "", "Qt6::Widgets,folium_zubo_forms")
        found = errors(rows)
        self.assertTrue(any("jimu (readers/jimu) links cataloguing" in e for e in found), found)

    def test_engine_linking_widgets(self):
        rows = list(SOUND)
        rows[0] = ("folium_db", "STATIC_LIBRARY", "common/db", "", "", "Qt6::Widgets")
        found = errors(rows)
        self.assertTrue(any("engine library folium_db" in e for e in found), found)

    def test_includes(self):
        cases = [
            ('#include "other.h"\n', "is no file beside it"),
            ('#include "db/a.h"\n', "names no file from the repository root"),
            ('#include "common/db/a.h"\n#include "a.h"\n#include "x.moc"\n', None),
        ]
        for text, message in cases:
            found = errors(SOUND, sources={"common/db/a.h": "", "common/db/a.cpp": text})
            if message is None:
                self.assertEqual(found, [], text)
            else:
                self.assertTrue(any(message in e for e in found), (text, found))

    def test_database_folders_stand_in_their_order(self):
        base = {"common/db/a.h": "", "common/db/schema/t.h": "", "common/db/guard/g.h": "",
                "common/db/setup/s.h": "", "common/db/setup/seed/r.h": "", "common/db/terminal/t.h": "",
                "common/db/rows/n.h": ""}
        cases = [
            ("common/db/a.cpp", '#include "common/db/schema/t.h"\n#include "a.h"\n', None),
            ("common/db/setup/seed/r.cpp", '#include "common/db/setup/s.h"\n#include "common/db/guard/g.h"\n', None),
            ("common/db/tests/t.cpp", '#include "common/db/setup/s.h"\n', None),
            ("common/db/a.cpp", '#include "common/db/guard/g.h"\n', "reaches up from common/db/ into common/db/guard/"),
            ("common/db/schema/t.cpp", '#include "common/db/a.h"\n', "from common/db/schema/ into common/db/"),
            ("common/db/guard/g.cpp", '#include "common/db/setup/seed/r.h"\n', "into common/db/setup/"),
            ("common/db/setup/s.cpp", '#include "common/db/terminal/t.h"\n', None),
            ("common/db/database.cpp", '#include "common/db/terminal/t.h"\n', "from common/db/ into common/db/terminal/"),
            ("common/db/setup/s.cpp", '#include "common/db/rows/n.h"\n', None),
            ("common/db/setup/seed/r.cpp", '#include "common/db/rows/n.h"\n', None),
            ("common/db/rows/n.cpp", '#include "common/db/guard/g.h"\n#include "common/db/terminal/t.h"\n', None),
            ("common/db/rows/n.cpp", '#include "common/db/setup/s.h"\n', "from common/db/rows/ into common/db/setup/"),
            ("common/db/rows/n.cpp", '#include "common/db/setup/seed/r.h"\n', "from common/db/rows/ into common/db/setup/"),
            ("common/db/terminal/t.cpp", '#include "common/db/rows/n.h"\n', "from common/db/terminal/ into common/db/rows/"),
            ("common/db/guard/g.cpp", '#include "common/db/rows/n.h"\n', "from common/db/guard/ into common/db/rows/"),
        ]
        for path, text, message in cases:
            found = errors(SOUND, sources=dict(base, **{path: text}))
            if message is None:
                self.assertEqual(found, [], (path, text))
            else:
                self.assertTrue(any(path in e and message in e for e in found), (path, text, found))

    def test_search_stands_on_common(self):
        headers = {"common/db/a.h": "", "common/db/terminal/t.h": "", "circulation/queries/q.h": "",
                   "cataloguing/forms/frm_fzfl.h": "", "search/catalogue/s.h": ""}
        cases = [
            ("search/tiqo/w.cpp", '#include "circulation/queries/q.h"\n', "search/ stands on common/ alone"),
            ("search/tiqo/w.cpp", '#include "common/db/a.h"\n#include "search/catalogue/s.h"\n'
                                  '#include "cataloguing/forms/frm_fzfl.h"\n#include "common/db/terminal/t.h"\n', None),
        ]
        for path, text, message in cases:
            found = errors(SOUND, sources=dict(headers, **{path: text}))
            if message is None:
                self.assertEqual(found, [], (path, text))
            else:
                self.assertTrue(any(message in e and e.startswith(path) for e in found), (path, text, found))

    def test_readme_layout_and_programs(self):
        rows = SOUND + [("vexa", "EXECUTABLE", "readers/jimu", "", "program", "")]
        found = errors(rows, developers=DEVELOPERS.replace("`readers/forms/`", "`readers/gone/`"))
        self.assertTrue(any("`readers/gone/`, which does not exist" in e for e in found), found)
        self.assertTrue(any("does not name `readers/forms/`" in e for e in found), found)
        self.assertTrue(any("does not list `vexa`" in e for e in found), found)


if __name__ == "__main__":
    unittest.main()
