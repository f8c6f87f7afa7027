#!/usr/bin/env python3
"""The batch check (scripts/check-batches) over small unity builds of its
own. One source a batch: two sources of one target with the same file-local
name build, and the check names the name and the target; with the names
apart it passes. Eight sources a batch: a source that uses what the source
before it in its batch includes, and a header that uses what its includer
included before it, build, and the check names each file; with their own
includes they pass.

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


# One batch: Two.cpp uses <regex>, which only One.cpp, before it, includes;
# Text.h uses QString, which only its includer includes before it; Own.h is
# whole, and its source includes it first.
ALONE = {
    "CMakeLists.txt": "cmake_minimum_required(VERSION 3.25)\nproject(Alone LANGUAGES CXX)\n"
    "set(CMAKE_EXPORT_COMPILE_COMMANDS ON)\nset(CMAKE_UNITY_BUILD ON)\nset(CMAKE_UNITY_BUILD_BATCH_SIZE 8)\n"
    "find_package(Qt6 REQUIRED COMPONENTS Core)\n"
    "add_library(batch STATIC One.cpp Two.cpp Own.cpp Three.cpp Text.h Own.h)\n"
    "target_link_libraries(batch PRIVATE Qt6::Core)\n",
    "One.cpp": "#include <regex>\nbool Digits(const char* text) { return std::regex_match(text, std::regex(\"[0-9]+\")); }\n",
    "Two.cpp": "bool Letters(const char* text) { return std::regex_match(text, std::regex(\"[a-z]+\")); }\n",
    "Own.h": "#pragma once\n#include <string>\nstd::string Own();\n",
    "Own.cpp": '#include "Own.h"\nstd::string Own() { return "own"; }\n',
    "Text.h": "#pragma once\ninline int Length(const QString& text) { return int(text.size()); }\n",
    "Three.cpp": '#include <QtCore/QString>\n#include "Text.h"\nint Three() { return Length(QStringLiteral("abc")); }\n',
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

    def test_a_file_that_compiles_only_beside_its_neighbour_is_named(self):
        with tempfile.TemporaryDirectory() as folder:
            result = self.configure(folder, ALONE)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        failing = sorted(line for line in result.stdout.splitlines() if not line.startswith("  "))
        self.assertEqual([pathlib.Path(line.split()[0]).name for line in failing], ["Text.h", "Two.cpp"],
                         result.stdout)
        self.assertRegex(result.stdout, r"Two\.cpp:1:\d+: error: .*regex")
        self.assertRegex(result.stdout, r"Text\.h:2:\d+: error: .*QString")

    def test_files_with_their_own_includes_pass(self):
        files = {**ALONE, "Two.cpp": "#include <regex>\n" + ALONE["Two.cpp"],
                 "Text.h": ALONE["Text.h"].replace("#pragma once\n", "#pragma once\n#include <QtCore/QString>\n")}
        with tempfile.TemporaryDirectory() as folder:
            result = self.configure(folder, files)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(result.stdout, "")


if __name__ == "__main__":
    unittest.main()
