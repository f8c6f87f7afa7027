#!/usr/bin/env python3
"""Every test below tests/ runs in a test program whose entries run it, or
the configure names it (vimek_check_test_sources, cmake/Vimek.cmake), over a
copy of a small tree of its own (tests/scripts/test-sources), which includes
the build's own cmake/Vimek.cmake. The tree as it is builds, its support
library's disabled helper test not named; a failing test planted where no
entry would run it stops the configure that names it, and the next build of
a tree built before the test was written: in a new subfolder of its tests
(a folder no CMakeLists.txt adds), in a new source of the support library
(which takes its folder's sources, but gives a program only the objects it
uses), and in a new subfolder whose CMakeLists.txt makes a plain executable
(no entries). Once the subfolder is added as a folder of tests is, the test
runs and fails the run.

  TestSourcesTest.py <repository root> [<folder for the trees>]
"""
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2])
TREES = sys.argv.pop(1) if len(sys.argv) > 1 else None
TREE = ROOT / "tests/scripts/test-sources"
IN_SUBFOLDER = "tests/platform/base/PlantedTest.cpp"
IN_SUPPORT = "tests/support/PlantedTest.cpp"

# What the configure says of a source no target compiles, and of a test in a
# source that no test program compiles (CMake wraps the message's lines).
UNBUILT = r"compiled into no program, so their tests would run\s+nowhere:\s+{source}\s+A folder of tests"
UNRUN = r"no test program compiles, so no entry runs\s+them:\s+{source}: Planted\.Fails\s+A test goes"


def run(*command, folder=None):
    return subprocess.run([str(part) for part in command], cwd=folder, capture_output=True, text=True)


def plant_in_subfolder(source):
    (source / IN_SUBFOLDER).parent.mkdir(parents=True)
    shutil.copy(TREE / "planted/PlantedTest.cpp", source / IN_SUBFOLDER)


def plant_in_support(source):
    shutil.copy(TREE / "planted/PlantedTest.cpp", source / IN_SUPPORT)


def plant_as_plain_executable(source):
    plant_in_subfolder(source)
    shutil.copy(TREE / "planted/plain/CMakeLists.txt", (source / IN_SUBFOLDER).parent / "CMakeLists.txt")
    add_subfolder(source)


def add_subfolder(source):
    with open((source / IN_SUBFOLDER).parent.parent / "CMakeLists.txt", "a", encoding="utf-8") as parent:
        parent.write("add_subdirectory(base)\n")


# Each place a test runs in no entry, and how the configure names it.
PLANTINGS = (
    ("a new subfolder no CMakeLists.txt adds", plant_in_subfolder, UNBUILT.format(source=re.escape(IN_SUBFOLDER))),
    ("a new source of the support library", plant_in_support, UNRUN.format(source=re.escape(IN_SUPPORT))),
    ("a new subfolder of a plain executable", plant_as_plain_executable,
     UNRUN.format(source=re.escape(IN_SUBFOLDER))),
)


class TestSourcesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temporary = tempfile.TemporaryDirectory()
        cls.trees = pathlib.Path(TREES or cls.temporary.name)

    @classmethod
    def tearDownClass(cls):
        cls.temporary.cleanup()

    def copy(self, name):
        """A fresh copy of the tree and a build folder beside it."""
        source, build = self.trees / name / "source", self.trees / name / "build"
        shutil.rmtree(self.trees / name, ignore_errors=True)
        shutil.copytree(TREE, source, ignore=shutil.ignore_patterns("planted"))
        return source, build

    @staticmethod
    def configure(source, build):
        return run("cmake", "-S", source, "-B", build, "-G", "Ninja", f"-DVIMEK_ROOT={ROOT}")

    def assertNamesThePlantedTestOnly(self, result, named):
        self.assertNotEqual(result.returncode, 0, result.stdout)
        said = result.stdout + result.stderr
        self.assertRegex(said, named)
        # The support library's helper and the planted tree built elsewhere are not named.
        self.assertNotIn("Support.cpp", said)
        self.assertNotIn("SupportHelper", said)
        self.assertNotIn("tree/Planted.cpp", said)

    def test_a_test_planted_where_no_entry_runs_it_stops_the_configure_that_names_it(self):
        for number, (where, plant, named) in enumerate(PLANTINGS):
            with self.subTest(where):
                source, build = self.copy(f"planted-{number}")
                plant(source)
                self.assertNamesThePlantedTestOnly(self.configure(source, build), named)

    def test_the_tree_builds_and_a_test_planted_after_stops_its_next_build(self):
        for number, (where, plant, named) in enumerate(PLANTINGS):
            with self.subTest(where):
                source, build = self.copy(f"built-{number}")
                result = self.configure(source, build)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                result = run("cmake", "--build", build)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                plant(source)
                self.assertNamesThePlantedTestOnly(run("cmake", "--build", build), named)

    def test_the_test_once_its_folder_is_added_runs_and_fails_the_run(self):
        source, build = self.copy("added")
        plant_in_subfolder(source)
        folder = (source / IN_SUBFOLDER).parent
        (folder / "CMakeLists.txt").write_text("vimek_add_test(test_platform_base TIMEOUT 60 DEPS GTest::gtest_main)\n",
                                               encoding="utf-8")
        add_subfolder(source)
        for step in (self.configure(source, build), run("cmake", "--build", build)):
            self.assertEqual(step.returncode, 0, step.stdout + step.stderr)
        result = run("ctest", "--output-on-failure", folder=build)
        self.assertNotEqual(result.returncode, 0, result.stdout)
        self.assertIn("the planted test ran", result.stdout)
        self.assertRegex(result.stdout, r"\n\s*\d+ - test_platform_base \(Failed\)")


if __name__ == "__main__":
    unittest.main()
