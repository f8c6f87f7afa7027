#!/usr/bin/env python3
"""The layer check (scripts/check-layers) over small trees of its own: each
planted upward dependency is reported with its file and line, and the
repository itself passes.

  CheckLayersTest.py <repository root>
"""
import pathlib
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2])
CHECK = ROOT / "scripts/check-layers"

# Three folders, each above the one before it: low, high, high/tool (a
# library made with plain add_library, as a build tool's is).
BASE = {
    "docs/ARCHITECTURE.md": """# Layers
<!-- allowed dependencies: begin -->
| folder | may use |
|---|---|
| `low` | |
| `high` | `low` |
| `high/tool` | `high` |
<!-- allowed dependencies: end -->
""",
    "CMakeLists.txt": "set(VIMEK_FOLDERS low high)\nset(HIGH_LIBRARY vimek_high)\n",
    "low/CMakeLists.txt": "# low: the bottom; vimek_high is named here in a comment only\n"
    "vimek_add_library(vimek_low)\n"
    "target_link_libraries(vimek_low PUBLIC ${CMAKE_DL_LIBS})\n",
    "low/Low.h": "#pragma once\n#include <QtCore/QString>\n",
    "high/CMakeLists.txt": "add_subdirectory(tool)\nvimek_add_library(vimek_high GUI DEPS vimek_low)\n",
    "high/High.h": '#pragma once\n#include "low/Low.h"\n#include <low/Low.h>\n',
    "high/tool/CMakeLists.txt": "add_library(tool_maker STATIC Tool.cpp)\ntarget_link_libraries(tool_maker PUBLIC vimek_high)\n",
    "high/tool/Tool.cpp": '#include "high/High.h"\n',
}

# What each case plants over the base tree, and the breach it must cause.
CASES = [
    ("an upward include in quotes", {"low/Low.cpp": '#include "low/Low.h"\n#include "high/High.h"\n'},
     "low/Low.cpp:2: low may not use high"),
    ("an upward include in angle brackets", {"low/Low.cpp": '#include <QtCore/QString>\n#  include <high/High.h>\n'},
     "low/Low.cpp:2: low may not use high"),
    ("a link to a library made with plain add_library",
     {"high/CMakeLists.txt": "add_subdirectory(tool)\nvimek_add_library(vimek_high GUI DEPS vimek_low)\n"
      "target_link_libraries(vimek_high PRIVATE tool_maker)\n"},
     "high/CMakeLists.txt:3: high may not use high/tool (tool_maker)"),
    ("a link through a variable set elsewhere",
     {"low/CMakeLists.txt": "vimek_add_library(vimek_low)\ntarget_link_libraries(vimek_low PRIVATE ${HIGH_LIBRARY})\n"},
     "low/CMakeLists.txt:2: low links through ${HIGH_LIBRARY}"),
    ("a link whose name is put together from a variable",
     {"low/CMakeLists.txt": "set(part high)\nvimek_add_library(vimek_low DEPS\n  Qt6::Core\n  vimek_${part})\n"},
     "low/CMakeLists.txt:4: low links through ${part}"),
    ("a CMake variable of the project's own",
     {"CMakeLists.txt": "set(CMAKE_EXTRA_LIBS vimek_high)\n",
      "low/CMakeLists.txt": "vimek_add_library(vimek_low)\ntarget_link_libraries(vimek_low PUBLIC ${CMAKE_EXTRA_LIBS})\n"},
     "low/CMakeLists.txt:2: low links through ${CMAKE_EXTRA_LIBS}"),
    ("a library name on a later line of a command",
     {"low/CMakeLists.txt": "vimek_add_library(vimek_low)\ntarget_link_libraries(vimek_low\n  PUBLIC\n    vimek_high)\n"},
     "low/CMakeLists.txt:4: low may not use high (vimek_high)"),
    ("a new folder that builds with plain add_library",
     {"extra/CMakeLists.txt": "# a helper\n\nadd_library(extra STATIC Extra.cpp)\n", "extra/Extra.cpp": "\n"},
     "extra/CMakeLists.txt:3: extra builds a library that the table does not list"),
    ("a folder listed for the build before one it uses",
     {"CMakeLists.txt": "set(VIMEK_FOLDERS\n  high\n  low)\nset(HIGH_LIBRARY vimek_high)\n"},
     "CMakeLists.txt:2: VIMEK_FOLDERS lists high before low, which it uses"),
    ("a new folder that builds with vimek_add_library",
     {"extra/CMakeLists.txt": "vimek_add_library(vimek_extra)\n"},
     "extra/CMakeLists.txt:1: extra builds a library that the table does not list"),
]


def run_check(root):
    return subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True, text=True)


def make_tree(folder, files):
    for name, text in files.items():
        path = pathlib.Path(folder) / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")


class CheckLayersTest(unittest.TestCase):
    def test_the_base_tree_passes(self):
        with tempfile.TemporaryDirectory() as folder:
            make_tree(folder, BASE)
            result = run_check(folder)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            self.assertEqual(result.stdout, "")

    def test_each_planted_dependency_is_reported_with_its_file_and_line(self):
        for what, planted, breach in CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as folder:
                make_tree(folder, {**BASE, **planted})
                result = run_check(folder)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertEqual(len(result.stdout.splitlines()), 1, result.stdout)
                self.assertTrue(result.stdout.startswith(breach), result.stdout)

    def test_the_repository_passes(self):
        result = run_check(ROOT)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main()
