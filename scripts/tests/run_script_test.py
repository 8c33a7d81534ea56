#!/usr/bin/env python3
"""scripts/run.sh run by a librarian: a member of the group `folium` who may not
write build/, where root set the machine up and built the programs. He starts the
programs when the set-up and the build have nothing to do, and is told otherwise,
in Chinese, to have the administrator run it once as root; he writes nothing in
build/ either way.

The tree is a throw-away copy of the three scripts over a few source files, built
by root through scripts/build.sh with a stand-in cmake whose folium-start only
prints its arguments. Needs root (to make the librarian's account) and a machine
scripts/setup.sh has set up."""
import grp
import hashlib
import os
import re
import shutil
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPTS = os.path.join(HERE, "..")
FONTCONF = "/etc/fonts/conf.d/65-folium-cjk.conf"
DPKG_STATUS = "/var/lib/dpkg/status"

FAKE_CMAKE = """#!/bin/sh
echo "$*" >>"$CALLS"
case "$1" in
  -S) mkdir -p "$4" && touch "$4/build.ninja" ;;
  --build)
    mkdir -p "$2/bin"
    printf '#!/bin/sh\\necho started "$@"\\n' >"$2/bin/folium-start"
    chmod 755 "$2/bin/folium-start" ;;
esac
"""
TOOLS = ("bash", "sh", "cat", "chmod", "cut", "date", "dirname", "find", "grep", "mkdir", "mktemp",
         "mv", "nproc", "rm", "sha256sum", "stat", "tee", "touch", "tr")


def executable(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    os.chmod(path, 0o755)


def set_up_state(setup_script, dpkg_time=None):
    """What scripts/setup.sh notes after a whole run: its hash and the package list's time."""
    with open(setup_script, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    if dpkg_time is None:
        dpkg_time = int(os.stat(DPKG_STATUS).st_mtime) if os.path.exists(DPKG_STATUS) else "none"
    return f"{digest} {dpkg_time}\n"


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
        cls.user = f"flrun{os.getpid()}"
        subprocess.run(["useradd", "-M", "-N", "-g", "folium", "-s", "/bin/sh", cls.user],
                       check=True, stdout=subprocess.DEVNULL)

    @classmethod
    def tearDownClass(cls):
        subprocess.run(["userdel", cls.user], check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def make_tree(self):
        base = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, base)
        os.chmod(base, 0o755)
        # The source tree, and beside it the tools and the record of cmake's calls.
        self.root = os.path.join(base, "tree")
        os.makedirs(os.path.join(self.root, "scripts"))
        for script in ("run.sh", "setup.sh", "build.sh"):
            shutil.copy(os.path.join(SCRIPTS, script), os.path.join(self.root, "scripts", script))
        self.source = os.path.join(self.root, "launcher", "main.cpp")
        os.makedirs(os.path.dirname(self.source))
        with open(self.source, "w", encoding="utf-8") as f:
            f.write("int main() { return 0; }\n")
        self.tools = os.path.join(base, "tools")
        os.makedirs(self.tools)
        executable(os.path.join(self.tools, "cmake"), FAKE_CMAKE)
        executable(os.path.join(self.tools, "ccache"), "#!/bin/sh\n")
        for tool in TOOLS:
            os.symlink(shutil.which(tool), os.path.join(self.tools, tool))
        # Anyone may note a call: the librarian's, had there been one, shows here.
        self.calls = os.path.join(base, "calls.txt")
        open(self.calls, "w").close()
        os.chmod(self.calls, 0o666)
        self.env = {"PATH": self.tools, "CALLS": self.calls, "HOME": "/nonexistent",
                    "LANG": "C.UTF-8", "FOLIUM_JOBS": "1"}
        # Root's run: a whole set-up noted, the programs built.
        self.build = os.path.join(self.root, "build")
        os.makedirs(self.build)
        self.setup_stamp = os.path.join(self.build, "setup-done.txt")
        with open(self.setup_stamp, "w", encoding="utf-8") as f:
            f.write(set_up_state(os.path.join(self.root, "scripts", "setup.sh")))
        subprocess.run([os.path.join(self.root, "scripts", "build.sh"), "programs"], env=self.env, check=True,
                       stdout=subprocess.DEVNULL)
        self.built_at = os.stat(os.path.join(self.build, "programs-built.txt")).st_mtime
        open(self.calls, "w").close()

    def build_tree(self):
        return {os.path.relpath(os.path.join(d, n), self.build): (s.st_mtime_ns, s.st_size, s.st_mode)
                for d, dirs, files in os.walk(self.build) for n in dirs + files
                for s in [os.lstat(os.path.join(d, n))]} | {".": os.stat(self.build).st_mtime_ns}

    def run_as_librarian(self):
        before = self.build_tree()
        result = subprocess.run([os.path.join(self.root, "scripts", "run.sh"), "--from", "test"],
                                env=self.env, user=self.user, group="folium", extra_groups=[],
                                capture_output=True, text=True, timeout=60)
        self.assertEqual(self.build_tree(), before, "the librarian's run wrote in build/")
        with open(self.calls, encoding="utf-8") as f:
            self.assertEqual(f.read(), "", "the librarian's run configured or built")
        return result

    def test_starts_the_programs_when_nothing_needs_doing(self):
        self.make_tree()
        result = self.run_as_librarian()
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, "started --from test\n", ""))

    def test_asks_for_the_administrator_when_something_needs_doing(self):
        def touch_source():
            os.utime(self.source, (self.built_at + 1, self.built_at + 1))

        def add_source():
            added = os.path.join(self.root, "launcher", "added.cpp")
            open(added, "w").close()
            os.utime(added, (self.built_at + 1, self.built_at + 1))

        def change_packages():
            with open(self.setup_stamp, "w", encoding="utf-8") as f:
                f.write(set_up_state(os.path.join(self.root, "scripts", "setup.sh"), dpkg_time=1))

        def remove_ccache():  # the run command would configure build/ anew
            os.remove(os.path.join(self.tools, "ccache"))

        cases = [
            (touch_source, "重新构建"),
            (add_source, "重新构建"),
            (change_packages, "软件包"),
            (remove_ccache, "重新构建"),
        ]
        for change, reason in cases:
            with self.subTest(change.__name__):
                self.make_tree()
                change()
                result = self.run_as_librarian()
                self.assertNotEqual(result.returncode, 0)
                self.assertEqual(result.stdout, "", "something started")
                self.assertIn(reason, result.stderr)
                self.assertIn("请系统管理员以 root 身份运行一次", result.stderr)
                self.assertIn(f"cd {self.root} && scripts/run.sh", result.stderr)
                # Nothing of the tools' English: only the paths and the command are Latin.
                rest = result.stderr.replace(self.root, "").replace("scripts/run.sh", "")
                rest = re.sub(r"\bcd\b|\broot\b|/build", "", rest)
                self.assertIsNone(re.search(r"[A-Za-z]", rest), result.stderr)


if __name__ == "__main__":
    unittest.main()
