#!/usr/bin/env python3
"""The one-batch check (scripts/check-batches) over a small unity build of
its own, one source a batch: two sources of one target with the same
file-local name build, and the check names the name and the target; with
the names apart it passes.

  CheckBatchesTest.py <repository root>
"""
import pathlib
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2])
CHECK = ROOT / "scripts/check-batches"

TREE = {
    "CMakeLists.txt": "cmake_minimum_required(VERSION 3.25)\nproject(Batches LANGUAGES CXX)\n"
    "set(CMAKE_EXPORT_COMPILE_COMMANDS ON)\nset(CMAKE_UNITY_BUILD ON)\nset(CMAKE_UNITY_BUILD_BATCH_SIZE 1)\n"
    "add_library(pair STATIC One.cpp Two.cpp)\nadd_library(single STATIC Single.cpp)\n",
    "One.cpp": "namespace {\nint Twice(int x) { return 2 * x; }\n} // namespace\nint One(int x) { return Twice(x); }\n",
    "Two.cpp": "namespace {\nint Twice(int x) { return x + x; }\n} // namespace\nint Two(int x) { return Twice(x); }\n",
    "Single.cpp": "namespace {\nint Twice(int x) { return x; }\n} // namespace\nint Single(int x) { return Twice(x); }\n",
}


class CheckBatchesTest(unittest.TestCase):
    def configure(self, folder, files):
        source, build = pathlib.Path(folder) / "source", pathlib.Path(folder) / "build"
        for name, text in files.items():
            (source / name).parent.mkdir(parents=True, exist_ok=True)
            (source / name).write_text(text, encoding="utf-8")
        configured = subprocess.run(["cmake", "-S", str(source), "-B", str(build)], capture_output=True, text=True)
        self.assertEqual(configured.returncode, 0, configured.stdout + configured.stderr)
        return subprocess.run([sys.executable, str(CHECK), str(build)], capture_output=True, text=True)

    def test_a_name_repeated_in_two_files_of_a_target_is_named(self):
        with tempfile.TemporaryDirectory() as folder:
            result = self.configure(folder, TREE)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn("pair does not compile with all its sources in one batch", result.stdout)
        self.assertRegex(result.stdout, r"Two\.cpp:2:\d+: error: redefinition of .*Twice")
        # A target of one batch has been compiled whole by the build itself.
        self.assertNotIn("single", result.stdout)

    def test_names_apart_pass(self):
        with tempfile.TemporaryDirectory() as folder:
            result = self.configure(folder, {**TREE, "Two.cpp": TREE["Two.cpp"].replace("Twice", "Doubled")})
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(result.stdout, "")


if __name__ == "__main__":
    unittest.main()
