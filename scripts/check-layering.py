#!/usr/bin/env python3
"""The layering check (run by ctest as `layering_check`).

Reads the target graph that CMake writes at configure time (build/layering/
targets.tsv: name, type, folder, windows mark, program mark, links) and the
sources, and prints every broken rule:
  1. no target under readers/ or circulation/ links, directly or through other
     targets, a target under cataloguing/;
  2. no engine library links Qt Widgets (directly or through other targets);
     window libraries are those in a `forms` folder, in a program's folder, or
     declared with folium_window_library();
  3. an #include without a folder names a file beside the includer, and an
     include with a folder names a file from the repository root;
  4. the Layout (docs/developers.md) names every folder that holds a target, and
     only folders that exist; the README's program table names exactly the
     programs built;
  5. the database's folders stand in one order (DB_ROOMS): a file in one includes
     nothing of a folder after its own, and a file in one of DB_ALONE nothing of
     the database outside its own folder (tests and test harnesses aside).
  6. search/ stands on common/: it includes nothing of another subsystem but the
     classification picker the search window carries (SEARCH_CARRIES).
  7. in a folder of STEPS_IN_ORDER, a file (a header with its source) includes
     none of the folder's files that include it, directly or through others: the
     steps stand in one order, each on those below it.
"""
import os
import re
import sys

NO_CATALOGUING_FROM = ("readers/", "circulation/")
# What search/ may include of another subsystem: the classification picker of the
# cataloguing forms, which the search window carries, and the values it is handed.
SEARCH_CARRIES = {"cataloguing/forms/frm_fzfl.h", "cataloguing/routines/catalogue_session.h"}
SOURCE_SUFFIXES = (".cpp", ".h", ".c", ".hpp")
SKIP_DIRS = {".git", "build"}

# The database's folders, each standing only on those before it: the table
# descriptions, the connection's pieces (its string, line settings, failures and the
# driver's handle), the core (the database and its statements), the write guards,
# the search engines, the logins (their names and statements, the staff login),
# the terminals' rules, the rows the programs keep at run time,
# then the making and upgrading of a library's database. A folder under one of
# them (setup/seed) belongs to it.
DB_ROOMS = ("common/db/schema", "common/db/connection", "common/db", "common/db/guard",
            "common/db/search", "common/db/logins", "common/db/terminal", "common/db/rows", "common/db/setup")
# The folders that stand on nothing else of the database.
DB_ALONE = ("common/db/schema", "common/db/connection")


def read_graph(path):
    targets = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            name, kind, folder, windows, program, links = line.rstrip("\n").split("\t")
            targets[name] = {
                "kind": kind,
                "folder": None if folder == "-" else folder,
                "windows": windows == "windows",
                "program": program == "program",
                "links": [l for l in links.split(",") if l],
            }
    return targets


def closure(targets, name):
    seen, stack = set(), list(targets[name]["links"])
    while stack:
        t = stack.pop()
        if t in seen or t not in targets:
            continue
        seen.add(t)
        stack.extend(targets[t]["links"])
    return seen


def under(folder, prefix):
    return folder is not None and (folder + "/").startswith(prefix)


def is_test_target(name, t):
    folder = t["folder"] or ""
    return ("/tests" in "/" + folder or folder.endswith("testing")
            or name.endswith(("_testing", "_testsupport", "dbtest")))


def check_links(targets):
    errors = []
    program_folders = {t["folder"] for t in targets.values() if t["program"]}
    for name, t in sorted(targets.items()):
        if t["folder"] is None:
            continue
        reach = closure(targets, name)
        if any(under(t["folder"], p) for p in NO_CATALOGUING_FROM):
            bad = sorted(r for r in reach if under(targets[r]["folder"], "cataloguing/"))
            if bad:
                errors.append(f"{name} ({t['folder']}) links cataloguing targets: {', '.join(bad)}")
        is_library = t["kind"].endswith("_LIBRARY")
        windows = (t["windows"] or t["program"] or t["folder"] in program_folders
                   or os.path.basename(t["folder"]) == "forms")
        if is_library and not windows and not is_test_target(name, t) and "Qt6::Widgets" in reach:
            via = sorted(r for r in t["links"] if r == "Qt6::Widgets" or "Qt6::Widgets" in closure(targets, r))
            errors.append(f"engine library {name} ({t['folder']}) links Qt Widgets (through {', '.join(via)})")
    return errors


# Folders whose files stand in one order of includes (rule 7).
STEPS_IN_ORDER = ("cataloguing/catalog_save",)


def check_steps_in_order(root):
    errors = []
    for folder in STEPS_IN_ORDER:
        edges = {}
        for f in sorted(os.listdir(os.path.join(root, folder))):
            if not f.endswith(SOURCE_SUFFIXES):
                continue
            unit = os.path.splitext(f)[0]
            text = open(os.path.join(root, folder, f), encoding="utf-8", errors="replace").read()
            for inc in INCLUDE.findall(text):
                name = inc[len(folder) + 1:] if inc.startswith(folder + "/") else inc
                if "/" in name or not os.path.exists(os.path.join(root, folder, name)):
                    continue
                other = os.path.splitext(name)[0]
                if other != unit:
                    edges.setdefault(unit, set()).add(other)
        state = {}

        def visit(unit, path):
            state[unit] = 1
            for other in sorted(edges.get(unit, ())):
                if state.get(other) == 1:
                    loop = path[path.index(other):] + [other]
                    errors.append(f"{folder}: includes go round: {' -> '.join(loop)}")
                elif other not in state:
                    visit(other, path + [other])
            state[unit] = 2

        for unit in sorted(edges):
            if unit not in state:
                visit(unit, [unit])
    return errors


def source_files(root):
    for d, dirs, files in os.walk(root):
        # build/ and any other build folder the .gitignore keeps out (build-*)
        dirs[:] = sorted(x for x in dirs if x not in SKIP_DIRS and not (d == root and x.startswith("build")))
        for f in sorted(files):
            if f.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(d, f), root)


INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def check_includes(root):
    errors = []
    for rel in source_files(root):
        text = open(os.path.join(root, rel), encoding="utf-8", errors="replace").read()
        here = os.path.dirname(rel)
        for inc in INCLUDE.findall(text):
            if inc.endswith(".moc") or inc.startswith(("moc_", "ui_")):
                continue  # made by the build
            if "/" not in inc:
                if not os.path.exists(os.path.join(root, here, inc)):
                    errors.append(f"{rel}: #include \"{inc}\" is no file beside it")
            elif not os.path.exists(os.path.join(root, inc)):
                errors.append(f"{rel}: #include \"{inc}\" names no file from the repository root")
            if "/" in inc:
                errors.extend(check_room(rel, here, inc))
    return errors


def db_room(path):
    """The index in DB_ROOMS of the database folder `path` (a file or folder) is in,
    or None outside them and in tests and test harnesses."""
    parts = os.path.dirname(path).split("/")
    if "tests" in parts or "testing" in parts:
        return None
    best = None
    for i, room in enumerate(DB_ROOMS):
        if (os.path.dirname(path) + "/").startswith(room + "/"):
            if best is None or len(room) > len(DB_ROOMS[best]):
                best = i
    return best


def check_db_rooms(root):
    errors = []
    for rel in source_files(root):
        mine = db_room(rel)
        if mine is None:
            continue
        text = open(os.path.join(root, rel), encoding="utf-8", errors="replace").read()
        for inc in INCLUDE.findall(text):
            target = inc if "/" in inc else os.path.join(os.path.dirname(rel), inc)
            theirs = db_room(target)
            if theirs is not None and theirs > mine:
                errors.append(f"{rel}: #include \"{inc}\" reaches up from {DB_ROOMS[mine]}/ "
                              f"into {DB_ROOMS[theirs]}/")
            elif theirs is not None and theirs != mine and DB_ROOMS[mine] in DB_ALONE:
                errors.append(f"{rel}: #include \"{inc}\": {DB_ROOMS[mine]}/ stands on nothing "
                              f"of the database outside it")
    return errors


def check_room(rel, here, inc):
    """Rule 6 for the include `inc` (a path from the root) of the file `rel`."""
    if rel.startswith("search/") and not inc.startswith(("common/", "search/")) and inc not in SEARCH_CARRIES:
        return [f"{rel}: #include \"{inc}\": search/ stands on common/ alone"]
    return []


def readme_section(text, title):
    m = re.search(r"^## " + re.escape(title) + r"\s*$(.*?)(?=^## |\Z)", text, re.M | re.S)
    return m.group(1) if m else ""


LAYOUT_DOCUMENT = "docs/developers.md"


def check_readme(root, targets):
    errors = []
    readme = open(os.path.join(root, "README.md"), encoding="utf-8").read()
    developers = open(os.path.join(root, LAYOUT_DOCUMENT), encoding="utf-8").read()
    layout = readme_section(developers, "Layout")
    if not layout:
        return [f"{LAYOUT_DOCUMENT} has no Layout section"]
    named = set(re.findall(r"`([A-Za-z0-9_./-]+/)`", layout))
    for folder in sorted(named):
        if not os.path.isdir(os.path.join(root, folder)):
            errors.append(f"Layout names `{folder}`, which does not exist")
    folders = {t["folder"] for n, t in targets.items()
               if t["folder"] and not is_test_target(n, t) and t["folder"] != "."
               and not t["folder"].startswith("bench")}
    for folder in sorted(folders):
        if folder + "/" not in named:
            errors.append(f"Layout does not name `{folder}/`, which holds targets")
    programs = {n for n, t in targets.items() if t["program"] and not is_test_target(n, t) and "test" not in n}
    table = readme_section(readme, "Programs")
    listed = set(re.findall(r"^\|\s*`([^`]+)`\s*\|", table, re.M))
    for p in sorted(programs - listed):
        errors.append(f"README program table does not list `{p}`")
    for p in sorted(listed - programs):
        errors.append(f"README program table lists `{p}`, which is not built")
    return errors


def main():
    root, graph = sys.argv[1], sys.argv[2]
    targets = read_graph(graph)
    errors = (check_links(targets) + check_includes(root) + check_db_rooms(root) + check_readme(root, targets) +
              check_steps_in_order(root))
    for e in errors:
        print(e)
    if errors:
        print(f"layering check: {len(errors)} broken rule(s)")
        return 1
    print("layering check: every rule holds")
    return 0


if __name__ == "__main__":
    sys.exit(main())
