#!/usr/bin/env python3
"""scripts/build.sh configures build/ only when it must: a new build folder, or an
option it has not been configured with. cmake, ninja and ccache are stand-ins that
write down how they were called."""
import os
import shutil
import stat
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD_SCRIPT = os.path.join(HERE, "..", "build.sh")

FAKE_CMAKE = """#!/bin/sh
echo "$*" >>"$CALLS"
if [ "$1" = "-S" ]; then mkdir -p "$4" && touch "$4/build.ninja"; fi
"""
FAKE_NINJA = """#!/bin/sh
echo "ninja $*" >>"$CALLS"
"""
FAKE_CCACHE = "#!/bin/sh\n"


def executable(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


class BuildScriptTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        os.makedirs(os.path.join(self.root, "scripts"))
        shutil.copy(BUILD_SCRIPT, os.path.join(self.root, "scripts", "build.sh"))
        self.tools = os.path.join(self.root, "tools")
        os.makedirs(self.tools)
        executable(os.path.join(self.tools, "cmake"), FAKE_CMAKE)
        executable(os.path.join(self.tools, "ninja"), FAKE_NINJA)
        # Only these tools are on the path, so that ccache can be taken away.
        for tool in ("awk", "bash", "sh", "cat", "date", "dirname", "find", "grep", "mkdir", "mktemp", "mv", "nproc",
                     "rm", "tee", "touch", "tr"):
            os.symlink(shutil.which(tool), os.path.join(self.tools, tool))
        self.calls = os.path.join(self.root, "calls.txt")

    def tearDown(self):
        shutil.rmtree(self.root)

    def build(self, *targets, ccache=True):
        """Runs the build script; returns whether it configured."""
        ccache_path = os.path.join(self.tools, "ccache")
        if ccache:
            executable(ccache_path, FAKE_CCACHE)
        elif os.path.exists(ccache_path):
            os.remove(ccache_path)
        open(self.calls, "w").close()
        env = {"PATH": self.tools, "CALLS": self.calls, "FOLIUM_JOBS": "1"}
        subprocess.run([os.path.join(self.root, "scripts", "build.sh"), *targets], env=env, check=True)
        with open(self.calls, encoding="utf-8") as f:
            calls = f.read().splitlines()
        self.assertTrue(calls[-1].startswith("ninja "), calls)
        return any(c.startswith("-S") for c in calls)

    def test_configures_only_a_new_folder_or_on_an_option_not_yet_given(self):
        steps = [
            # (what is built, ccache there, configures)
            (("programs",), True, True),    # a fresh clone
            (("programs",), True, False),   # the run command again
            ((), True, True),               # the test command adds the unity build and warnings as errors
            ((), True, False),
            (("programs",), True, False),   # the run command's options are among the test command's
            (("programs",), False, True),   # ccache gone: the compiler launcher changes
        ]
        for targets, ccache, configures in steps:
            self.assertEqual(self.build(*targets, ccache=ccache), configures, (targets, ccache))

    def test_a_configure_that_fails_is_run_again(self):
        self.build("programs")
        executable(os.path.join(self.tools, "cmake"), '#!/bin/sh\necho "$*" >>"$CALLS"\n[ "$1" != "-S" ]\n')
        os.remove(os.path.join(self.root, "build", "build.ninja"))
        with self.assertRaises(subprocess.CalledProcessError):
            self.build("programs")
        executable(os.path.join(self.tools, "cmake"), FAKE_CMAKE)
        # build.ninja back as a broken configure may leave it: the options are not taken as given.
        open(os.path.join(self.root, "build", "build.ninja"), "w").close()
        self.assertTrue(self.build("programs"))


WARNING_PROJECT = """cmake_minimum_required(VERSION 3.25)
project(fixture CXX)
option(FOLIUM_UNITY_BUILD "" OFF)
add_compile_options(-Wall)
add_executable(folium-start start.cpp)
set_target_properties(folium-start PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
add_custom_target(programs)
add_dependencies(programs folium-start)
"""
CLEAN = "int main() { return 0; }\n"
WARNS = "int main() { int unused = 0; return 0; }\n"
FAILS = "int main() { return undeclared; }\n"


@unittest.skipUnless(all(shutil.which(t) for t in ("cmake", "ninja", "c++")), "needs cmake, ninja and a C++ compiler")
class WarningsTest(unittest.TestCase):
    """A compiler warning fails the test command and never the run command, on a
    tiny project built by the real tools."""

    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.root)
        os.makedirs(os.path.join(self.root, "scripts"))
        shutil.copy(BUILD_SCRIPT, os.path.join(self.root, "scripts", "build.sh"))
        with open(os.path.join(self.root, "CMakeLists.txt"), "w", encoding="utf-8") as f:
            f.write(WARNING_PROJECT)
        self.program = os.path.join(self.root, "build", "bin", "folium-start")
        self.build_ninja = os.path.join(self.root, "build", "build.ninja")

    def source(self, text):
        with open(os.path.join(self.root, "start.cpp"), "w", encoding="utf-8") as f:
            f.write(text)

    def build(self, *targets):
        env = dict(os.environ, FOLIUM_JOBS="1", CCACHE_DISABLE="1")
        return subprocess.run([os.path.join(self.root, "scripts", "build.sh"), *targets], env=env,
                              capture_output=True, text=True, timeout=300)

    def test_a_warning_fails_the_test_command_only(self):
        self.source(WARNS)
        self.assertNotEqual(self.build().returncode, 0)
        self.assertFalse(os.path.exists(self.program))
        run = self.build("programs")
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertTrue(os.path.exists(self.program))
        self.assertIn("警告不再当作错误", run.stderr)
        self.assertNotEqual(self.build().returncode, 0, "the run command's way left the test command lenient")
        self.assertEqual(self.build("programs").returncode, 0)

    def test_a_clean_tree_goes_between_the_two_without_configuring_or_compiling(self):
        self.source(CLEAN)
        self.assertEqual(self.build().returncode, 0)
        configured = os.stat(self.build_ninja).st_mtime_ns
        compiled = os.stat(self.program).st_mtime_ns
        for targets in (("programs",), (), ("programs",)):
            self.assertEqual(self.build(*targets).returncode, 0, targets)
        self.assertEqual((os.stat(self.build_ninja).st_mtime_ns, os.stat(self.program).st_mtime_ns),
                         (configured, compiled))

    def test_an_error_fails_the_run_command_once_without_configuring_again(self):
        self.source(CLEAN)
        self.assertEqual(self.build().returncode, 0)
        configured = os.stat(self.build_ninja).st_mtime_ns
        self.source(FAILS)
        run = self.build("programs")
        self.assertNotEqual(run.returncode, 0)
        self.assertEqual(run.stdout.count("FAILED:"), 1, run.stdout)
        self.assertNotIn("警告不再当作错误", run.stderr)
        self.assertEqual(os.stat(self.build_ninja).st_mtime_ns, configured)


if __name__ == "__main__":
    unittest.main()
