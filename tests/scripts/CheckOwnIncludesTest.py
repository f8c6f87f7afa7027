#!/usr/bin/env python3
"""The check that each source compiles as itself (scripts/check-own-includes)
over a small tree of its own (tests/scripts/own-includes), configured here
with clang, whose precompiled prelude the program's build uses: every line of
it that the check must name ends in "// found", and the check must name
exactly those files and lines; a line ending in "// unseen" is a shape the
check cannot see, which its own header must list. Configured without them, the tree passes; a
source given a definition of its own is compiled without the prelude.

  CheckOwnIncludesTest.py <repository root> [<folder for the trees>]
"""
import json
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2])
TREES = sys.argv.pop(1) if len(sys.argv) > 1 else None
CHECK = ROOT / "scripts/check-own-includes"
TREE = ROOT / "tests/scripts/own-includes"
MARK, UNSEEN = "// found", "// unseen"
# What the check's header says it cannot see, for each unseen shape.
LIMITS = {"OwnOverload.h": "an overload the prelude adds"}


def marked_lines(mark=MARK):
    """{"file:line"} of every line of the tree that ends in the mark."""
    return {f"{path.name}:{number}"
            for path in TREE.iterdir() if path.suffix in (".cpp", ".h")
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1)
            if line.rstrip().endswith(mark)}


def configure(folder, *options):
    """Configures the tree (the check needs its commands, not its build)."""
    compiler = shutil.which("clang++")
    if compiler is None:
        raise AssertionError("clang++ is missing (scripts/test installs it)")
    command = ["cmake", "-S", str(TREE), "-B", str(folder), "-G", "Ninja", f"-DCMAKE_CXX_COMPILER={compiler}", *options]
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        raise AssertionError(result.stdout + result.stderr)


def check(folder):
    return subprocess.run([sys.executable, str(CHECK), str(folder), str(TREE)], capture_output=True, text=True)


class CheckOwnIncludesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temporary = tempfile.TemporaryDirectory()
        cls.trees = pathlib.Path(TREES or cls.temporary.name)

    @classmethod
    def tearDownClass(cls):
        cls.temporary.cleanup()

    def test_each_source_that_leans_on_the_prelude_is_named_with_its_file_and_line(self):
        folder = self.trees / "planted"
        configure(folder, "-DOWN_INCLUDES_PLANTED=ON")
        result = check(folder)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        named = {line.split(": ")[0] for line in result.stdout.splitlines()}
        expected = marked_lines()
        self.assertEqual(sorted(expected - named), [], f"not named:\n{result.stdout}")
        self.assertEqual(sorted(named - expected), [], f"named without cause:\n{result.stdout}")
        for line in result.stdout.splitlines():
            self.assertRegex(line, r"^[^:]+:\d+: (compiles only with its target's precompiled prelude \(\S+: .+\)|"
                             r"#(define|undef) \w+ before the source has included the prelude's <\w+>, which reads"
                             r" it; the precompiled prelude comes before it)$")
        # Apart.cpp, Leaning.cpp and LeaningHeader.cpp lack some of the
        # prelude, OwnHeaderFirst.cpp's header does not compile alone, and
        # OwnOverload.cpp's own code comes before its prelude: the five are
        # compiled without it. Guarded.h has code before the whole prelude
        # and compiles alone, as OwnHeaderFirst.h does not.
        self.assertIn("9 sources with a prelude, 5 of them compiled without it (2 headers alone)", result.stderr)

    def test_each_shape_the_check_cannot_see_is_listed_in_its_header(self):
        # Planted beside the others, such a shape passes unnamed (the test
        # above names every line it names that is not marked found).
        unseen = marked_lines(UNSEEN)
        self.assertEqual(sorted(line.split(":")[0] for line in unseen), sorted(LIMITS))
        header = " ".join(CHECK.read_text(encoding="utf-8").split('"""')[1].split())
        for name, limit in LIMITS.items():
            self.assertIn(limit, header, name)

    def test_sources_that_include_the_prelude_or_need_none_of_it_pass(self):
        folder = self.trees / "clean"
        configure(folder)
        result = check(folder)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(result.stdout, "")
        # PerSource.cpp, given a definition of its own, is built without the
        # prelude; of the other three, Apart.cpp lacks it and is compiled
        # without it, and Guarded.h, whose code Whole.cpp reads before the
        # whole prelude, compiles alone.
        commands = json.loads((folder / "compile_commands.json").read_text(encoding="utf-8"))
        prelude = {pathlib.Path(c["file"]).name: "-include-pch" in c["command"] for c in commands}
        self.assertEqual((prelude["PerSource.cpp"], prelude["Whole.cpp"]), (False, True), prelude)
        self.assertIn("3 sources with a prelude, 1 of them compiled without it (1 headers alone)", result.stderr)

    def test_a_tree_without_compile_commands_stops_the_check(self):
        result = check(self.trees)
        self.assertEqual(result.returncode, 2, result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main()
