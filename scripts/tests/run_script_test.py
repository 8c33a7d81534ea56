#!/usr/bin/env python3
"""scripts/run.sh run by a librarian: a member of the group `folium` who may not
write build/, where root set the machine up and built the programs. He starts the
programs when the packages the suite needs are installed and the build has
nothing to do, and is told otherwise, in Chinese, what is missing or changed and
to have the administrator run it once as root; he writes nothing in build/ either
way, and root's run clears what he was told.

The tree is a throw-away copy of the three scripts and of bench/CMakeLists.txt
over a tiny project (its folium-start prints its arguments), configured and built by root with the real
CMake and Ninja. The packages are read by the real dpkg-query from a copy of the
machine's package list (DPKG_ADMINDIR), which the test changes. Needs root (to
make the librarian's account) and a machine scripts/setup.sh has set up."""
import grp
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPTS = os.path.join(HERE, "..")
BENCH = os.path.join(HERE, "..", "..", "bench")
FONTCONF = "/etc/fonts/conf.d/65-folium-cjk.conf"
DPKG_STATUS = "/var/lib/dpkg/status"

PROJECT = """cmake_minimum_required(VERSION 3.25)
project(fixture CXX)
option(FOLIUM_UNITY_BUILD "" OFF)
file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/launcher/*.cpp)
# The suite's own bench/CMakeLists.txt: one folder a benchmark, found by a glob.
add_subdirectory(bench)
add_executable(folium-start ${sources})
set_target_properties(folium-start PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
add_custom_target(programs)
add_dependencies(programs folium-start)
"""
MAIN = """#include <cstdio>
#include "greeting.h"
int main(int argc, char** argv) {
    std::printf("%s", kGreeting);
    for (int i = 1; i < argc; ++i) std::printf(" %s", argv[i]);
    std::printf("\\n");
}
"""


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def without_package(status, name):
    """The package list with the stanza of one package taken out."""
    stanzas = status.split("\n\n")
    kept = [s for s in stanzas if not s.startswith(f"Package: {name}\n")]
    assert len(kept) < len(stanzas), name
    return "\n\n".join(kept)


@unittest.skipUnless(all(shutil.which(t) for t in ("cmake", "ninja", "c++", "dpkg-query")),
                     "needs cmake, ninja, a C++ compiler and dpkg")
class LibrarianStartTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if os.geteuid() != 0:
            raise unittest.SkipTest("needs root: the test makes a librarian's account of its own")
        try:
            grp.getgrnam("folium")
        except KeyError:
            raise unittest.SkipTest("the group folium is missing: run scripts/setup.sh first")
        if not (os.path.isdir("/etc/folium") and os.path.isfile(FONTCONF)):
            raise unittest.SkipTest("the machine is not set up (/etc/folium, the font map): run scripts/setup.sh first")
        with open(DPKG_STATUS, encoding="utf-8") as f:
            cls.status = f.read()
        cls.user = f"flrun{os.getpid()}"
        subprocess.run(["useradd", "-M", "-N", "-g", "folium", "-s", "/bin/sh", cls.user],
                       check=True, stdout=subprocess.DEVNULL)

    @classmethod
    def tearDownClass(cls):
        subprocess.run(["userdel", cls.user], check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def setUp(self):
        # What root makes is readable by the group, as a root with the usual umask makes it.
        self.addCleanup(os.umask, os.umask(0o022))
        base = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, base)
        os.chmod(base, 0o755)
        self.root = os.path.join(base, "tree")
        for script in ("run.sh", "setup.sh", "build.sh"):
            os.makedirs(os.path.join(self.root, "scripts"), exist_ok=True)
            shutil.copy(os.path.join(SCRIPTS, script), os.path.join(self.root, "scripts", script))
        write(os.path.join(self.root, "CMakeLists.txt"), PROJECT)
        write(os.path.join(self.root, "launcher", "main.cpp"), MAIN)
        write(os.path.join(self.root, "launcher", "greeting.h"), 'constexpr const char* kGreeting = "started";\n')
        os.makedirs(os.path.join(self.root, "bench"))
        shutil.copy(os.path.join(BENCH, "CMakeLists.txt"), os.path.join(self.root, "bench", "CMakeLists.txt"))
        write(os.path.join(self.root, "bench", "speed", "CMakeLists.txt"), "# a benchmark\n")
        # The machine's package list, as this test changes it.
        self.dpkg = os.path.join(base, "dpkg")
        write(os.path.join(self.dpkg, "status"), self.status)
        self.build = os.path.join(self.root, "build")
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": "/nonexistent", "LANG": "C.UTF-8",
                    "FOLIUM_JOBS": "1", "CCACHE_DISABLE": "1", "DPKG_ADMINDIR": self.dpkg}
        self.assertEqual(self.run_as_root(), "started --from root\n")

    def run_as_root(self):
        """Root's run: sets up (nothing to install here), builds and starts."""
        result = subprocess.run([os.path.join(self.root, "scripts", "run.sh"), "--from", "root"], env=self.env,
                                capture_output=True, text=True, timeout=600)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.root_told = result.stderr
        return result.stdout.splitlines(keepends=True)[-1]

    def build_tree(self):
        return {os.path.relpath(os.path.join(d, n), self.build): (s.st_mtime_ns, s.st_size, s.st_mode)
                for d, dirs, files in os.walk(self.build) for n in dirs + files
                for s in [os.lstat(os.path.join(d, n))]} | {".": os.stat(self.build).st_mtime_ns}

    def run_as_librarian(self):
        before = self.build_tree()
        result = subprocess.run([os.path.join(self.root, "scripts", "run.sh"), "--from", "test"],
                                env=self.env, user=self.user, group="folium", extra_groups=[],
                                capture_output=True, text=True, timeout=120)
        self.assertEqual(self.build_tree(), before, "the librarian's run wrote in build/")
        return result

    def assertStarts(self):
        result = self.run_as_librarian()
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, "started --from test\n", ""))

    def assertRefused(self, *named):
        """Refused, naming in Chinese what was found and the command root runs."""
        result = self.run_as_librarian()
        self.assertNotEqual(result.returncode, 0)
        self.assertEqual(result.stdout, "", "something started")
        self.assertIn("请系统管理员以 root 身份运行一次", result.stderr)
        self.assertIn(f"cd {self.root} && scripts/run.sh", result.stderr)
        rest = result.stderr.replace(self.root, "").replace("scripts/run.sh", "")
        for name in named:
            self.assertIn(name, rest)
            rest = rest.replace(name, "")
        # Nothing of the tools' English: only the names found, the paths and the command are Latin.
        rest = re.sub(r"\bcd\b|\broot\b|/build", "", rest)
        self.assertIsNone(re.search(r"[A-Za-z]", rest), result.stderr)
        return result.stderr

    def test_starts_whatever_else_changed_on_the_machine_and_in_the_tree(self):
        self.assertStarts()
        # A file dated a day ahead that the build does not use: root's start, with nothing to build, looks at
        # nothing else and leaves it as it is.
        ahead = os.path.join(self.root, "docs", "later.txt")
        write(ahead, "x\n")
        os.utime(ahead, (time.time() + 86400,) * 2)
        self.assertEqual(self.run_as_root(), "started --from root\n")
        self.assertEqual(self.root_told, "")
        self.assertGreater(os.stat(ahead).st_mtime, time.time() + 3600)
        self.assertStarts()
        # The machine's update changed its package list, the suite's packages all still there.
        with open(os.path.join(self.dpkg, "status"), "a", encoding="utf-8") as f:
            f.write("\nPackage: folium-test-unrelated\nStatus: install ok installed\nVersion: 1\n"
                    "Architecture: all\nMaintainer: nobody\nDescription: none\n")
        # Root's own notes the librarian may not read, at the top and in the folder whose folders the build
        # globs, and his timings and results beside the benchmarks, readable by all: none used by the build.
        for notes in (os.path.join(self.root, "notes"), os.path.join(self.root, "bench", "notes")):
            write(os.path.join(notes, "todo.txt"), "x\n")
            os.chmod(notes, 0o700)
        write(os.path.join(self.root, "bench", "timings.txt"), "x\n")
        write(os.path.join(self.root, "bench", "results", "start.json"), "{}\n")
        self.assertStarts()
        # Root's run between changes nothing of that.
        self.assertEqual(self.run_as_root(), "started --from root\n")
        self.assertStarts()
        # Nor does root shutting the globbed folder itself.
        os.chmod(os.path.join(self.root, "bench"), 0o700)
        self.assertStarts()

    def test_a_missing_package_is_named(self):
        write(os.path.join(self.dpkg, "status"), without_package(self.status, "zbar-tools"))
        stderr = self.assertRefused("zbar-tools")
        self.assertIn("缺少软件包", stderr)
        self.assertNotIn("重新构建", stderr)

    def test_a_change_the_build_uses_is_named_and_root_s_run_clears_it(self):
        def touch(relative):
            os.utime(os.path.join(self.root, relative))

        def add_source():
            write(os.path.join(self.root, "launcher", "added.cpp"), "int added() { return 1; }\n")

        def add_bench(name, ahead=False):  # CMake's own input, new through a glob
            path = os.path.join(self.root, "bench", name, "CMakeLists.txt")
            write(path, "# a benchmark\n")
            if ahead:
                os.utime(path, (time.time() + 86400,) * 2)

        def date_ahead(relative):  # copied from a machine whose clock ran a day ahead
            os.utime(os.path.join(self.root, relative), (time.time() + 86400,) * 2)

        def change_options():  # the run command would configure build/ anew
            path = os.path.join(self.build, "configure-options.txt")
            with open(path, encoding="utf-8") as f:
                options = f.read().replace("-DCMAKE_BUILD_TYPE=RelWithDebInfo\n", "")
            write(path, options)

        changed, ahead = "源代码有了改动", "文件的修改时间在将来"
        cases = [
            (lambda: touch("launcher/main.cpp"), ["launcher/main.cpp"], changed),
            (lambda: touch("launcher/greeting.h"), ["launcher/greeting.h"], changed),   # known by its deps
            (add_source, ["launcher/added.cpp"], changed),                              # in a globbed folder
            (lambda: touch("CMakeLists.txt"), ["CMakeLists.txt"], changed),
            (lambda: add_bench("added"), ["bench/added/CMakeLists.txt"], changed),
            (change_options, [], "还没有配置，或构建的设置有了变动"),
            # Root's run dates such a file now; the build then takes it once, as any change.
            (lambda: date_ahead("launcher/main.cpp"), ["launcher/main.cpp"], ahead),
            (lambda: date_ahead("CMakeLists.txt"), ["CMakeLists.txt"], ahead),
            (lambda: date_ahead("launcher/greeting.h"), ["launcher/greeting.h"], ahead),
            (lambda: add_bench("later", ahead=True), ["bench/later/CMakeLists.txt"], ahead),
        ]
        for change, named, told in cases:
            with self.subTest(named, told=told):
                change()
                stderr = self.assertRefused(*named)
                self.assertIn(f"程序需要重新构建（{told}", stderr)
                self.assertEqual(told == ahead, "root 运行 scripts/run.sh 时会把修改时间改为现在" in stderr, stderr)
                self.assertNotIn("软件包", stderr)
                self.assertEqual(self.run_as_root(), "started --from root\n")
                self.assertEqual(told == ahead, "已改为现在" in self.root_told, self.root_told)
                for name in named:
                    self.assertEqual(told == ahead, name in self.root_told, self.root_told)
                self.assertStarts()


if __name__ == "__main__":
    unittest.main()
