#!/usr/bin/env python3
"""The check of the program's file dialogs (scripts/check-file-dialogs) over a
small program tree of its own (tests/scripts/file-dialogs), built here with
the build's compiler: every line of it the check must name ends in
"// found" (Qt's own dialogs, a dialog sent home or past StartIn, a save
dialog without its row, a row without its save dialog), and the check must
name exactly those files and lines, each with why. Built without them, the
tree's sound dialogs, and a comment or a text that names the shapes, pass.

  CheckFileDialogsTest.py <repository root> [<folder for the builds> [<C++ compiler>]]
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
CHECK = ROOT / "scripts/check-file-dialogs"
TREE = ROOT / "tests/scripts/file-dialogs"
MARK = "// found"
# Why each finding is named, beside its place.
REASONS = (r"Qt's own file dialog, past the program's \(core/ui/FileDialog\)",
           r"made, a file dialog past the program's \(core/ui/FileDialog\)",
           r"a file dialog sent to a folder past TFileDialog::StartIn",
           r"given the user's home, which sends him there at every start",
           r"with no row of its own in SaveDialogs \(tests/main/SaveDialogsTest.cpp\)",
           r"a row for a save dialog of \S+ \(\S+\) that the program does not make")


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
    jobs = ["-j", os.environ["VIMEK_JOBS"]] if os.environ.get("VIMEK_JOBS") else []
    for step in (command, ["cmake", "--build", str(folder), *jobs]):
        result = subprocess.run(step, capture_output=True, text=True)
        if result.returncode != 0:
            raise AssertionError(result.stdout + result.stderr)


def check(folder):
    return subprocess.run([sys.executable, str(CHECK), str(folder), str(TREE)], capture_output=True, text=True)


class CheckFileDialogsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temporary = tempfile.TemporaryDirectory()
        cls.builds = pathlib.Path(BUILDS or cls.temporary.name)

    @classmethod
    def tearDownClass(cls):
        cls.temporary.cleanup()

    def test_each_planted_dialog_is_named_with_its_file_line_and_why(self):
        folder = self.builds / "planted"
        build(folder, "-DDIALOGS_PLANTED=ON")
        result = check(folder)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        named = {line.split(": ")[0] for line in result.stdout.splitlines()}
        expected = marked_lines()
        self.assertEqual(sorted(expected - named), [], f"not named:\n{result.stdout}")
        self.assertEqual(sorted(named - expected), [], f"named without cause:\n{result.stdout}")
        for line in result.stdout.splitlines():
            self.assertTrue(any(re.search(reason, line) for reason in REASONS), line)

    def test_sound_dialogs_and_texts_naming_the_shapes_pass(self):
        folder = self.builds / "sound"
        build(folder, "-DDIALOGS_PLANTED=OFF")
        result = check(folder)
        self.assertEqual((result.returncode, result.stdout), (0, ""), result.stderr)
        # The program's compiles and the rows were read, not passed over:
        # three save dialogs against three rows.
        self.assertIn("4 compiles read, 3 save dialogs, 3 rows", result.stderr)


if __name__ == "__main__":
    unittest.main()
