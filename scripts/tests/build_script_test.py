#!/usr/bin/env python3
"""scripts/build.sh configures build/ only when it must: a new build folder, or an
option it has not been configured with. cmake and ccache are stand-ins that write
down how they were called."""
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
        # Only these tools are on the path, so that ccache can be taken away.
        for tool in ("bash", "sh", "cat", "dirname", "mkdir", "nproc", "rm", "touch", "tr"):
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
        self.assertTrue(calls[-1].startswith("--build"), calls)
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


if __name__ == "__main__":
    unittest.main()
