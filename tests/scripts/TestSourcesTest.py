#!/usr/bin/env python3
"""Every test source below tests/ is compiled into a program whose tests
run, or the configure names it (vimek_check_test_sources, cmake/Vimek.cmake),
over a copy of a small tree of its own (tests/scripts/test-sources), which
includes the build's own cmake/Vimek.cmake. The tree as it is builds;
with a failing test planted in a new subfolder of its tests (a folder no
CMakeLists.txt adds) the configure stops naming that file, and so does the
next build of a tree built before the test was written; once the folder is
added as a folder of tests is, the test runs and fails the run.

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
PLANTED = "tests/platform/base/PlantedTest.cpp"


def run(*command, folder=None):
    return subprocess.run([str(part) for part in command], cwd=folder, capture_output=True, text=True)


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
    def plant(source):
        (source / PLANTED).parent.mkdir(parents=True)
        shutil.copy(TREE / "planted/PlantedTest.cpp", source / PLANTED)

    @staticmethod
    def configure(source, build):
        return run("cmake", "-S", source, "-B", build, "-G", "Ninja", f"-DVIMEK_ROOT={ROOT}")

    def assertNamesThePlantedTestOnly(self, result):
        self.assertNotEqual(result.returncode, 0, result.stdout)
        said = result.stdout + result.stderr
        # CMake wraps the message's lines.
        self.assertRegex(said, r"compiled into no program, so their tests would run\s+nowhere:\s+"
                               + re.escape(PLANTED) + r"\s+A folder of tests")
        # The support library's source and the planted tree built elsewhere are not named.
        self.assertNotIn("Support.cpp", said)
        self.assertNotIn("tree/Planted.cpp", said)

    def test_a_test_in_a_new_subfolder_stops_the_configure_that_names_it(self):
        source, build = self.copy("planted")
        self.plant(source)
        self.assertNamesThePlantedTestOnly(self.configure(source, build))

    def test_the_tree_builds_and_a_test_written_after_stops_its_next_build(self):
        source, build = self.copy("built")
        result = self.configure(source, build)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        result = run("cmake", "--build", build)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.plant(source)
        self.assertNamesThePlantedTestOnly(run("cmake", "--build", build))

    def test_the_test_once_its_folder_is_added_runs_and_fails_the_run(self):
        source, build = self.copy("added")
        self.plant(source)
        folder = (source / PLANTED).parent
        (folder / "CMakeLists.txt").write_text("vimek_add_test(test_platform_base TIMEOUT 60 DEPS GTest::gtest_main)\n",
                                               encoding="utf-8")
        with open(folder.parent / "CMakeLists.txt", "a", encoding="utf-8") as parent:
            parent.write("add_subdirectory(base)\n")
        for step in (self.configure(source, build), run("cmake", "--build", build)):
            self.assertEqual(step.returncode, 0, step.stdout + step.stderr)
        result = run("ctest", "--output-on-failure", folder=build)
        self.assertNotEqual(result.returncode, 0, result.stdout)
        self.assertIn("the planted test ran", result.stdout)
        self.assertRegex(result.stdout, r"\n\s*\d+ - test_platform_base \(Failed\)")


if __name__ == "__main__":
    unittest.main()
