#!/usr/bin/env python3
"""The layer check (scripts/check-layers) over small trees of its own, each a
CMake project that configures: each planted upward dependency is reported
with its file and line, and the repository itself passes.

  CheckLayersTest.py <repository root> <build tree for the repository's check>
"""
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2])
REPOSITORY_BUILD = sys.argv.pop(1) if len(sys.argv) > 1 else None
CHECK = ROOT / "scripts/check-layers"


def top(extra=""):
    """The top CMakeLists.txt: the folders in their order, then extra."""
    return ("cmake_minimum_required(VERSION 3.25)\nproject(Planted LANGUAGES CXX)\ninclude(cmake/Vimek.cmake)\n"
            "set(HIGH_LIBRARY vimek_high)\nset(VIMEK_FOLDERS low high)\n"
            "foreach(folder IN LISTS VIMEK_FOLDERS)\n  add_subdirectory(${folder})\nendforeach()\n" + extra)


VIMEK_CMAKE = """function(vimek_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()
"""

# Three folders, each above the one before it: low, high, high/tool (a
# library made with plain add_library, as a build tool's is); cmake/, docs/
# and tests/ lie outside the layers.
BASE = {
    "docs/ARCHITECTURE.md": """# Layers
<!-- allowed dependencies: begin -->
| folder | may use |
|---|---|
| `low` | |
| `high` | `low` |
| `high/tool` | `high` |
<!-- allowed dependencies: end -->
<!-- folders outside the layers: begin -->
| folder | holds |
|---|---|
| `cmake` | functions |
| `docs` | this |
| `tests` | tests |
<!-- folders outside the layers: end -->
""",
    "CMakeLists.txt": top(),
    "README.md": "The planted tree.\n",
    "cmake/Vimek.cmake": VIMEK_CMAKE,
    "low/CMakeLists.txt": "# low: the bottom; vimek_high is named here in a comment only\n"
    "vimek_add_library(vimek_low)\n"
    "target_link_libraries(vimek_low PUBLIC ${CMAKE_DL_LIBS})\n",
    "low/Low.h": "#pragma once\n#include <QtCore/QString>\n#include <vector>\n",
    "low/Low.cpp": '#include "low/Low.h"\n',
    "low/README.md": "# low\n",
    "high/CMakeLists.txt": "add_subdirectory(tool)\nvimek_add_library(vimek_high DEPS vimek_low)\n",
    "high/High.h": '#pragma once\n#include "low/Low.h"\n#include <low/Low.h>\n#include "../low/Low.h"\n',
    "high/High.cpp": '#include "high/High.h"\n',
    "high/tool/CMakeLists.txt": "add_library(tool_maker STATIC Tool.cpp)\ntarget_link_libraries(tool_maker PUBLIC vimek_high)\n",
    "high/tool/Tool.cpp": '#include "high/High.h"\n',
    "tests/Support.h": "#pragma once\n",
}

# What each case plants over the base tree, and the breach it must cause.
CASES = [
    # Includes, as the compiler finds them.
    ("an upward include in quotes", {"low/Low.cpp": '#include "low/Low.h"\n#include "high/High.h"\n'},
     "low/Low.cpp:2: low may not use high"),
    ("an upward include in angle brackets", {"low/Low.cpp": '#include <QtCore/QString>\n#  include <high/High.h>\n'},
     "low/Low.cpp:2: low may not use high"),
    ("an upward include up from the folder", {"low/Low.cpp": '#include "low/Low.h"\n#include "../high/High.h"\n'},
     "low/Low.cpp:2: low may not use high"),
    ("an upward include through the folder and back",
     {"low/Low.cpp": '#include "low/Low.h"\n\n#include "low/../high/High.h"\n'},
     "low/Low.cpp:3: low may not use high"),
    ("an upward include named by a macro",
     {"low/Low.cpp": '#define UPPER "high/High.h"\n#include "low/Low.h"\n#include UPPER\n'},
     "low/Low.cpp:3: low may not use high"),
    ("an upward include of a header nobody includes", {"low/Orphan.h": '#pragma once\n#include "high/High.h"\n'},
     "low/Orphan.h:2: low may not use high"),
    ("a .hpp header that includes upward", {"low/Low.hpp": '#pragma once\n#include "high/High.h"\n'},
     "low/Low.hpp:2: low may not use high"),
    ("an include of a folder outside the layers", {"low/Low.cpp": '#include "tests/Support.h"\n'},
     "low/Low.cpp:1: low may not use tests"),
    # Links and build order, as CMake's model has them.
    ("a link to a library made with plain add_library",
     {"high/CMakeLists.txt": "add_subdirectory(tool)\nvimek_add_library(vimek_high DEPS vimek_low)\n"
      "target_link_libraries(vimek_high PRIVATE tool_maker)\n"},
     "high/CMakeLists.txt:3: high may not use high/tool (vimek_high depends on tool_maker)"),
    ("a link through a variable set elsewhere",
     {"low/CMakeLists.txt": "vimek_add_library(vimek_low)\ntarget_link_libraries(vimek_low PRIVATE ${HIGH_LIBRARY})\n"},
     "low/CMakeLists.txt:2: low may not use high (vimek_low depends on vimek_high)"),
    ("a link whose name is put together from a variable",
     {"low/CMakeLists.txt": "set(part high)\nvimek_add_library(vimek_low DEPS\n  vimek_${part})\n"},
     "low/CMakeLists.txt:2: low may not use high (vimek_low depends on vimek_high; "
     "target_link_libraries at cmake/Vimek.cmake:6)"),
    ("a CMake variable of the project's own",
     {"CMakeLists.txt": "set(CMAKE_EXTRA_LIBS vimek_high)\n" + top(),
      "low/CMakeLists.txt": "vimek_add_library(vimek_low)\ntarget_link_libraries(vimek_low PUBLIC ${CMAKE_EXTRA_LIBS})\n"},
     "low/CMakeLists.txt:2: low may not use high"),
    ("a library name on a later line of a command",
     {"low/CMakeLists.txt": "vimek_add_library(vimek_low)\ntarget_link_libraries(vimek_low\n  PUBLIC\n    vimek_high)\n"},
     "low/CMakeLists.txt:2: low may not use high"),
    ("a link made in a helper function of cmake/",
     {"cmake/Vimek.cmake": VIMEK_CMAKE + "function(vimek_use_tools target)\n"
      "  target_link_libraries(${target} PRIVATE vimek_high)\nendfunction()\n",
      "low/CMakeLists.txt": "vimek_add_library(vimek_low)\n\nvimek_use_tools(vimek_low)\n"},
     "low/CMakeLists.txt:3: low may not use high (vimek_low depends on vimek_high; "
     "target_link_libraries at cmake/Vimek.cmake:9)"),
    ("an upward link written in the top CMakeLists.txt",
     {"CMakeLists.txt": top("target_link_libraries(vimek_low PRIVATE vimek_high)\n")},
     "CMakeLists.txt:9: low may not use high (vimek_low depends on vimek_high)"),
    ("an alias of an upper library made in the top file",
     {"CMakeLists.txt": top("add_library(upper::high ALIAS vimek_high)\n"),
      "low/CMakeLists.txt": "vimek_add_library(vimek_low)\ntarget_link_libraries(vimek_low PRIVATE upper::high)\n"},
     "low/CMakeLists.txt:2: low may not use high (vimek_low depends on vimek_high)"),
    ("a link to a library of the build by its file",
     {"low/CMakeLists.txt": "vimek_add_library(vimek_low)\n"
      "target_link_libraries(vimek_low PRIVATE ${CMAKE_BINARY_DIR}/high/libvimek_high.a)\n"},
     "low/CMakeLists.txt:2: low links "),
    ("a build-order dependency on an upper library",
     {"low/CMakeLists.txt": "vimek_add_library(vimek_low)\nadd_dependencies(vimek_low vimek_high)\n"},
     "low/CMakeLists.txt:2: low may not use high (vimek_low depends on vimek_high)"),
    ("a library of the top file linked by a folder",
     {"CMakeLists.txt": top("add_library(forward INTERFACE)\ntarget_link_libraries(forward INTERFACE vimek_high)\n"),
      "low/CMakeLists.txt": "vimek_add_library(vimek_low)\ntarget_link_libraries(vimek_low PRIVATE forward)\n"},
     "low/CMakeLists.txt:2: low may not use the top CMakeLists.txt (vimek_low depends on forward)"),
    ("a folder's sources built by a target of the top file",
     {"CMakeLists.txt": top("add_library(sneaky STATIC low/Low.cpp)\n")},
     "CMakeLists.txt:9: the top CMakeLists.txt builds low/Low.cpp of low into sneaky"),
    ("a subfolder that builds a library the table does not list",
     {"low/CMakeLists.txt": BASE["low/CMakeLists.txt"] + "add_subdirectory(extra)\n",
      "low/extra/CMakeLists.txt": "add_library(extra STATIC Extra.cpp)\n", "low/extra/Extra.cpp": "\n"},
     "low/extra/CMakeLists.txt:1: low/extra builds extra, which the table does not list"),
    ("a folder added before one it uses", {"CMakeLists.txt": top().replace("low high", "high low")},
     "CMakeLists.txt:7: high is added before low, which it uses"),
    # Files outside the table's folders.
    ("a new folder that builds with plain add_library",
     {"CMakeLists.txt": top("add_subdirectory(extra)\n"),
      "extra/CMakeLists.txt": "# a helper\n\nadd_library(extra STATIC Extra.cpp)\n", "extra/Extra.cpp": "\n"},
     "extra/CMakeLists.txt:1: extra is no folder of docs/ARCHITECTURE.md"),
    ("a new folder that builds with vimek_add_library",
     {"CMakeLists.txt": top("add_subdirectory(extra)\n"), "extra/CMakeLists.txt": "vimek_add_library(vimek_extra)\n",
      "extra/Extra.cpp": "\n"},
     "extra/CMakeLists.txt:1: extra is no folder of docs/ARCHITECTURE.md"),
    ("a new header-only folder", {"shared/Shared.h": "#pragma once\n"},
     "shared/Shared.h:1: shared is no folder of docs/ARCHITECTURE.md"),
    ("a source in the root itself", {"Stray.cpp": "\n"},
     "Stray.cpp:1: a source outside every folder of docs/ARCHITECTURE.md"),
]


def run_check(root, build):
    return subprocess.run([sys.executable, str(CHECK), "--build", str(build), str(root)], capture_output=True, text=True)


def make_tree(folder, files):
    shutil.rmtree(folder, ignore_errors=True)
    for name, text in files.items():
        path = pathlib.Path(folder) / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")


class CheckLayersTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # One tree and one build tree for every case: CMake detects the
        # compiler once.
        cls.folder = tempfile.TemporaryDirectory()
        cls.tree, cls.build = pathlib.Path(cls.folder.name) / "tree", pathlib.Path(cls.folder.name) / "build"

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_the_base_tree_passes(self):
        make_tree(self.tree, BASE)
        result = run_check(self.tree, self.build)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(result.stdout, "")

    def test_each_planted_dependency_is_reported_with_its_file_and_line(self):
        for what, planted, breach in CASES:
            with self.subTest(what):
                make_tree(self.tree, {**BASE, **planted})
                result = run_check(self.tree, self.build)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertEqual(len(result.stdout.splitlines()), 1, result.stdout)
                self.assertTrue(result.stdout.startswith(breach), result.stdout)

    def test_every_file_that_includes_an_upper_header_is_named(self):
        # The preprocessor opens a header once a run; the second file's include
        # of it must be named all the same, not only once the first is mended.
        make_tree(self.tree, {**BASE, "low/Low.hpp": '#pragma once\n#include "high/High.h"\n',
                              "low/Low.cpp": '#include "low/Low.h"\n#include "../high/High.h"\n'})
        result = run_check(self.tree, self.build)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertEqual(result.stdout.splitlines(),
                         ['low/Low.cpp:2: low may not use high (#include "../high/High.h")',
                          'low/Low.hpp:2: low may not use high (#include "high/High.h")'])

    def test_the_repository_passes(self):
        with tempfile.TemporaryDirectory() as build:
            result = run_check(ROOT, REPOSITORY_BUILD or build)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main()
