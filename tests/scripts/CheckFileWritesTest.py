#!/usr/bin/env python3
"""The check that only the durable writer writes files
(scripts/check-file-writes) over a small program tree of its own
(tests/scripts/file-writes), built here with the build's compiler: every
line of it that writes a file outside the writer ends in "// found", and the
check must name exactly those files and lines. Built without them, the
tree's reading, in-memory buffers, tests and declared exceptions pass; an
object left unbuilt stops the check.

  CheckFileWritesTest.py <repository root> [<folder for the builds> [<C++ compiler>]]
"""
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2])
BUILDS = sys.argv.pop(1) if len(sys.argv) > 1 else None
COMPILER = sys.argv.pop(1) if len(sys.argv) > 1 else None
CHECK = ROOT / "scripts/check-file-writes"
TREE = ROOT / "tests/scripts/file-writes"
MARK = "// found"
# A finding of a call that starts a program, by the call's name.
STARTS = re.compile(r"(QProcess::|QDesktopServices::openUrl|popen|system|exec|posix_spawn|StartChild|"
                    r"StartProgramApart|OpenInDesktopProgram|fork|vfork|_Fork|clone|syscall of (v?fork|clone|exec))")


def marked_lines():
    """{"file:line"} of every line of the tree that ends in the mark."""
    found = set()
    for path in TREE.rglob("*"):
        if path.is_file():
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                if line.rstrip().endswith(MARK):
                    found.add(f"{path.relative_to(TREE).as_posix()}:{number}")
    return found


def build(folder, *options):
    """Configures and builds the tree as the scripts build the program."""
    command = ["cmake", "-S", str(TREE), "-B", str(folder), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=RelWithDebInfo", *options]
    if COMPILER:
        command.append(f"-DCMAKE_CXX_COMPILER={COMPILER}")
    if shutil.which("ccache"):
        command.append("-DCMAKE_CXX_COMPILER_LAUNCHER=ccache")
    # VIMEK_JOBS bounds the compilers of the run that runs this test, these too.
    jobs = ["-j", os.environ["VIMEK_JOBS"]] if os.environ.get("VIMEK_JOBS") else []
    for step in (command, ["cmake", "--build", str(folder), *jobs]):
        result = subprocess.run(step, capture_output=True, text=True)
        if result.returncode != 0:
            raise AssertionError(result.stdout + result.stderr)


def check(folder):
    return subprocess.run([sys.executable, str(CHECK), str(folder), str(TREE)], capture_output=True, text=True)


class CheckFileWritesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temporary = tempfile.TemporaryDirectory()
        cls.builds = pathlib.Path(BUILDS or cls.temporary.name)

    @classmethod
    def tearDownClass(cls):
        cls.temporary.cleanup()

    def test_each_planted_write_is_named_with_its_file_and_line(self):
        folder = self.builds / "planted"
        build(folder, "-DWRITES_PLANTED=ON")
        result = check(folder)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        named = {line.split(": ")[0] for line in result.stdout.splitlines()}
        expected = marked_lines()
        self.assertEqual(sorted(expected - named), [], f"not named:\n{result.stdout}")
        self.assertEqual(sorted(named - expected), [], f"named without cause:\n{result.stdout}")
        # Each finding says what writes, which removal goes unchecked, which
        # descriptor a started process inherits, which start passes the one
        # routine by, which start no exception declares, or which end of the
        # process passes the one way by, beside the place;
        # a program started is named with the routine that starts programs.
        for line in result.stdout.splitlines():
            self.assertRegex(line, r"^[^:]+:\d+: \S.* (outside the durable writer \(platform/base/DurableFile\)|"
                             r"whose result nothing looks at|which every process the program starts inherits|"
                             r"past the one routine that gives it nothing of the program's "
                             r"\(platform/base/ChildStart\)|"
                             r"past the program's one way to end, which closes its descriptors first "
                             r"\(platform/base/ProgramEnd\)|"
                             r"a program started, which may write any file, that no declared exception names with "
                             r"what it runs \(platform/base/ChildStart; EXCEPTIONS of scripts/check-file-writes\))$")
            if STARTS.match(line.split(": ", 1)[1]):
                self.assertIn("(platform/base/ChildStart", line)

    def test_reading_buffers_tests_and_declared_writes_pass_and_every_object_is_needed(self):
        folder = self.builds / "clean"
        build(folder, "-DWRITES_PLANTED=OFF")
        result = check(folder)
        self.assertEqual((result.returncode, result.stdout), (0, ""), result.stderr)
        # Every object of the program was read: the reading and the declared
        # writes and the one way to end were judged, not passed over.
        self.assertIn("4 objects, 4 syntax trees read", result.stderr)
        objects = sorted(p for p in folder.rglob("*.o") if "/fixture.dir/" not in p.as_posix())
        self.assertTrue(objects)
        aside = objects[0].with_suffix(".kept")
        objects[0].rename(aside)
        try:
            result = check(folder)
        finally:
            aside.rename(objects[0])
        self.assertEqual(result.returncode, 2, result.stdout + result.stderr)
        self.assertRegex(result.stderr, r"objects of the program are not built")


if __name__ == "__main__":
    unittest.main()
