#!/usr/bin/env python3
"""The layer check (scripts/check-layers) over small trees of its own, each a
CMake project that configures in four configurations (and builds, for what
only a built tree shows): each planted upward dependency is reported with
its file and line. The repository itself is checked by scripts/test.

  CheckLayersTest.py <repository root>
"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2])
CHECK = ROOT / "scripts/check-layers"


def top(extra=""):
    """The top CMakeLists.txt: Qt, the options the configurations turn on, the
    folders in their order (added at line 10), then extra (from line 12)."""
    return ("cmake_minimum_required(VERSION 3.25)\nproject(Planted LANGUAGES CXX)\n"
            "find_package(Qt6 REQUIRED COMPONENTS Core)\noption(VIMEK_BUILD_BENCH \"benchmarks\" OFF)\n"
            "option(VIMEK_SANITIZE \"sanitizers\" OFF)\ninclude(cmake/Vimek.cmake)\n"
            "set(HIGH_LIBRARY vimek_high)\nset(VIMEK_FOLDERS low high)\n"
            "foreach(folder IN LISTS VIMEK_FOLDERS)\n  add_subdirectory(${folder})\nendforeach()\n" + extra)


VIMEK_CMAKE = """function(vimek_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  target_link_libraries(${name} PUBLIC Qt6::Core)
endfunction()
"""


class Link(str):
    """A symbolic link a planted tree holds, to the path it names."""


# A test of low, outside the table: the top CMakeLists.txt adds it.
TEST_OF_LOW = {
    "CMakeLists.txt": top("add_subdirectory(tests)\n"),
    "tests/CMakeLists.txt": "add_executable(test_low Test.cpp)\ntarget_link_libraries(test_low PRIVATE vimek_low)\n",
    "tests/Test.cpp": "int main() {}\n",
}

# A library of high that links nothing of low.
HIGH_ALONE = {
    "high/CMakeLists.txt": "add_subdirectory(tool)\nvimek_add_library(vimek_high DEPS vimek_low)\n"
    "add_library(high_alone STATIC Alone.cpp)\n",
    "high/Alone.cpp": "int Alone() { return 1; }\n",
}

# Three folders, each above the one before it: low, high, high/tool (a
# library made with plain add_library, as a build tool's is); cmake/, docs/,
# scripts/ and tests/ lie outside the layers. Four configurations: the plain
# one, two with an option on, and one built by clang.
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
| `scripts` | the configurations |
| `tests` | tests |
<!-- folders outside the layers: end -->
""",
    "CMakeLists.txt": top(),
    "README.md": "The planted tree.\n",
    "cmake/Vimek.cmake": VIMEK_CMAKE,
    "scripts/configurations": "# name, options\ndefault\nbench -DVIMEK_BUILD_BENCH=ON\n"
    "sanitize -DVIMEK_SANITIZE=ON\nfuzz -DCMAKE_CXX_COMPILER=clang++\n",
    "low/CMakeLists.txt": "# low: the bottom; vimek_high is named here in a comment only\n"
    "vimek_add_library(vimek_low)\n"
    "target_link_libraries(vimek_low PUBLIC ${CMAKE_DL_LIBS})\n",
    "low/Low.h": "#pragma once\n#include <QtCore/QString>\n#include <vector>\nint LowValue();\n",
    "low/Low.cpp": '#include "low/Low.h"\nint LowValue() { return 1; }\n',
    "low/README.md": "# low\n",
    "high/CMakeLists.txt": "add_subdirectory(tool)\nvimek_add_library(vimek_high DEPS vimek_low)\n",
    "high/High.h": '#pragma once\n#include "low/Low.h"\n#include <low/Low.h>\n#include "../low/Low.h"\nint HighValue();\n',
    "high/High.cpp": '#include "high/High.h"\nint HighValue() { return LowValue() + 1; }\n',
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
    # Spellings the quick scan of the plain files must read as the compiler does.
    ("an upward include with comments around its word",
     {"low/Low.cpp": '#include "low/Low.h"\n/* first */ #/* between */include "high/High.h"\n'},
     'low/Low.cpp:2: low may not use high (/* first */ #/* between */include "high/High.h")'),
    ("an upward include found through an include folder of the target",
     {"low/CMakeLists.txt": BASE["low/CMakeLists.txt"] +
      "target_include_directories(vimek_low PRIVATE ${PROJECT_SOURCE_DIR}/high)\n",
      "low/Low.cpp": '#include "low/Low.h"\n#include "High.h"\n'},
     'low/Low.cpp:2: low may not use high (#include "High.h")'),
    ("an upward include of a name that a header of the folder has too",
     {"low/CMakeLists.txt": BASE["low/CMakeLists.txt"] +
      "target_include_directories(vimek_low PRIVATE ${PROJECT_SOURCE_DIR}/high)\n",
      "low/Name.h": "#pragma once\nint LowName();\n", "high/Name.h": "#pragma once\nint HighName();\n",
      "low/Low.cpp": '#include "low/Low.h"\n#include "Name.h"\n#include "low/Other.h"\n',
      "low/Other.h": '#pragma once\n#include <Name.h>\n'},
     'low/Other.h:2: low may not use high (#include <Name.h>)'),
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
     "target_link_libraries at cmake/Vimek.cmake:10)"),
    ("an upward link written in the top CMakeLists.txt",
     {"CMakeLists.txt": top("target_link_libraries(vimek_low PRIVATE vimek_high)\n")},
     "CMakeLists.txt:12: low may not use high (vimek_low depends on vimek_high)"),
    ("an alias of an upper library made in the top file",
     {"CMakeLists.txt": top("add_library(upper::high ALIAS vimek_high)\n"),
      "low/CMakeLists.txt": "vimek_add_library(vimek_low)\ntarget_link_libraries(vimek_low PRIVATE upper::high)\n"},
     "low/CMakeLists.txt:2: low may not use high (vimek_low depends on vimek_high)"),
    ("a link to a library of the build by its file",
     {"low/CMakeLists.txt": "vimek_add_library(vimek_low)\n"
      "target_link_libraries(vimek_low PRIVATE ${CMAKE_BINARY_DIR}/high/libvimek_high.a)\n"},
     "low/CMakeLists.txt:2: low links "),
    ("a link to a library of the build by a generator expression of its file",
     {"low/CMakeLists.txt": "vimek_add_library(vimek_low)\nadd_executable(low_tool Low.cpp)\n"
      "target_link_libraries(low_tool PRIVATE $<TARGET_FILE:vimek_high>)\n"},
     "low/CMakeLists.txt:3: low links <build>/high/libvimek_high.a by its file name: name its target "
     "(low_tool depends on vimek_high)"),
    ("a build-order dependency on an upper library",
     {"low/CMakeLists.txt": "vimek_add_library(vimek_low)\nadd_dependencies(vimek_low vimek_high)\n"},
     "low/CMakeLists.txt:2: low may not use high (vimek_low depends on vimek_high)"),
    ("a library of the top file linked by a folder",
     {"CMakeLists.txt": top("add_library(forward INTERFACE)\ntarget_link_libraries(forward INTERFACE vimek_high)\n"),
      "low/CMakeLists.txt": "vimek_add_library(vimek_low)\ntarget_link_libraries(vimek_low PRIVATE forward)\n"},
     "low/CMakeLists.txt:2: low may not use the top CMakeLists.txt (vimek_low depends on forward)"),
    ("a folder's sources built by a target of the top file",
     {"CMakeLists.txt": top("add_library(sneaky STATIC low/Low.cpp)\n")},
     "CMakeLists.txt:12: the top CMakeLists.txt builds low/Low.cpp of low into sneaky"),
    ("a subfolder that builds a library the table does not list",
     {"low/CMakeLists.txt": BASE["low/CMakeLists.txt"] + "add_subdirectory(extra)\n",
      "low/extra/CMakeLists.txt": "add_library(extra STATIC Extra.cpp)\n", "low/extra/Extra.cpp": "\n"},
     "low/extra/CMakeLists.txt:1: low/extra builds extra, which the table does not list"),
    ("a folder added before one it uses", {"CMakeLists.txt": top().replace("low high", "high low")},
     "CMakeLists.txt:10: high is added before low, which it uses"),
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
    # What the compiler really reads: the real command of each configuration,
    # every file alone, symbolic links resolved.
    ("an upper header through a symbolic link the batch of the folder opens first",
     {"low/A.h": Link("../high/High.h"), "low/Low.cpp": '#include "low/Low.h"\n#include "low/A.h"\n'},
     ["low/A.h:1: low may not use high (a link to high/High.h)",
      'low/Low.cpp:2: low may not use high (#include "low/A.h")']),
    ("an upper include behind a macro of Qt",
     {"low/Low.cpp": '#include <QtCore/qglobal.h>\n#ifdef Q_OS_LINUX\n#include "high/High.h"\n#endif\n'},
     'low/Low.cpp:3: low may not use high (#include "high/High.h")'),
    ("an upper include behind __has_include of a Qt header",
     {"low/Low.h": BASE["low/Low.h"] + '#if __has_include(<QtCore/qglobal.h>)\n#include "high/High.h"\n#endif\n'},
     'low/Low.h:6: low may not use high (#include "high/High.h")'),
    ("an upper include only the clang configuration reads",
     {"low/Low.cpp": '#include "low/Low.h"\n#ifdef __clang__\n#include "high/High.h"\n#endif\n'},
     'low/Low.cpp:3: low may not use high (#include "high/High.h") [only in fuzz]'),
    ("an upper include only the clang configuration reads, in a header the source includes",
     {"low/Low.h": BASE["low/Low.h"] + '#ifdef __clang__\n#include "high/High.h"\n#endif\n'},
     'low/Low.h:6: low may not use high (#include "high/High.h") [only in fuzz]'),
    ("an upper header included by a compile option",
     {"low/CMakeLists.txt": "vimek_add_library(vimek_low)\n"
      "target_compile_options(vimek_low PRIVATE -include ${PROJECT_SOURCE_DIR}/high/High.h)\n"},
     "low/CMakeLists.txt:2: low may not use high (vimek_low includes high/High.h before the source)"),
    ("an upper header precompiled",
     {"low/CMakeLists.txt": "vimek_add_library(vimek_low)\ntarget_precompile_headers(vimek_low PRIVATE <high/High.h>)\n"},
     "low/CMakeLists.txt:2: low may not use high (vimek_low precompiles high/High.h)"),
    ("a file from outside the table compiled into a folder's library",
     {"low/CMakeLists.txt": "vimek_add_library(vimek_low)\ntarget_sources(vimek_low PRIVATE ${PROJECT_SOURCE_DIR}/tests/Helper.cpp)\n",
      "tests/Helper.cpp": '#include "high/High.h"\n'},
     ["low/CMakeLists.txt:2: low builds tests/Helper.cpp of tests, outside the layers, into vimek_low",
      'tests/Helper.cpp:1: low may not use high (#include "high/High.h")']),
    # Links in every configuration, through what the tree does not build, and
    # on the link command itself.
    ("an imported library that carries an upper one",
     {"low/CMakeLists.txt": "vimek_add_library(vimek_low)\nadd_library(carrier INTERFACE IMPORTED)\n"
      "set_target_properties(carrier PROPERTIES INTERFACE_LINK_LIBRARIES vimek_high)\n"
      "target_link_libraries(vimek_low PUBLIC carrier)\n"},
     "low/CMakeLists.txt:3: low may not use high (vimek_low depends on vimek_high through carrier)"),
    ("an upward link only the benchmark configuration makes",
     {"low/CMakeLists.txt": "vimek_add_library(vimek_low)\nif(VIMEK_BUILD_BENCH)\n"
      "  target_link_libraries(vimek_low PRIVATE vimek_high)\nendif()\n"},
     "low/CMakeLists.txt:3: low may not use high (vimek_low depends on vimek_high) [only in bench]"),
    ("an upward link only the sanitizer configuration makes",
     {"low/CMakeLists.txt": "vimek_add_library(vimek_low)\nif(VIMEK_SANITIZE)\n"
      "  target_link_libraries(vimek_low PRIVATE vimek_high)\nendif()\n"},
     "low/CMakeLists.txt:3: low may not use high (vimek_low depends on vimek_high) [only in sanitize]"),
    ("an option no configuration turns on",
     {"CMakeLists.txt": top("option(VIMEK_EXTRA \"more\" OFF)\n")},
     "CMakeLists.txt:12: no configuration of scripts/configurations turns VIMEK_EXTRA on"),
    ("an upper library's file handed to the linker as an option",
     {"low/CMakeLists.txt": "vimek_add_library(vimek_low)\nadd_executable(low_tool Low.cpp)\n"
      "target_link_options(low_tool PRIVATE $<TARGET_FILE:vimek_high>)\n"},
     "low/CMakeLists.txt:3: low may not use high (low_tool links vimek_high by the option "
     "$<TARGET_FILE:vimek_high>)"),
    # A link option a library hands on is the library's, wherever the link
    # command that gets it is made (here a test's, outside the table).
    ("an upper library's file a library hands on as a link option",
     {"low/CMakeLists.txt": "vimek_add_library(vimek_low)\ntarget_link_options(vimek_low INTERFACE $<TARGET_FILE:vimek_high>)\n",
      **TEST_OF_LOW},
     "low/CMakeLists.txt:2: low may not use high (vimek_low hands vimek_high to what links it by the option "
     "$<TARGET_FILE:vimek_high>)"),
    ("a link option handed on to a program of the same folder, named once where it was written",
     {"low/CMakeLists.txt": "vimek_add_library(vimek_low)\ntarget_link_options(vimek_low INTERFACE $<TARGET_FILE:vimek_high>)\n"
      "add_executable(low_tool Low.cpp)\ntarget_link_libraries(low_tool PRIVATE vimek_low)\n"},
     "low/CMakeLists.txt:2: low may not use high (vimek_low hands vimek_high to what links it by the option "
     "$<TARGET_FILE:vimek_high>)"),
    # Handed on through a library between: the program of high that gets
    # it through vimek_high is no second breach of its own.
    ("a link option handed on to a program that links the library through another",
     {"low/CMakeLists.txt": "vimek_add_library(vimek_low)\n"
      "target_link_options(vimek_low INTERFACE $<TARGET_FILE:tool_maker>)\n",
      "high/CMakeLists.txt": BASE["high/CMakeLists.txt"] + "add_executable(high_run Run.cpp)\n"
      "target_link_libraries(high_run PRIVATE vimek_high)\n",
      "high/Run.cpp": "int main() {}\n"},
     "low/CMakeLists.txt:2: low may not use high/tool (vimek_low hands tool_maker to what links it by the option "
     "$<TARGET_FILE:tool_maker>)"),
    ("a link option handed on, written in the top CMakeLists.txt",
     {"CMakeLists.txt": top("add_subdirectory(tests)\ntarget_link_options(vimek_low INTERFACE $<TARGET_FILE:vimek_high>)\n"),
      "tests/CMakeLists.txt": TEST_OF_LOW["tests/CMakeLists.txt"], "tests/Test.cpp": TEST_OF_LOW["tests/Test.cpp"]},
     "CMakeLists.txt:13: low may not use high (vimek_low hands vimek_high to what links it by the option "
     "$<TARGET_FILE:vimek_high>)"),
    ("a link option handed on through the property",
     {"low/CMakeLists.txt": "vimek_add_library(vimek_low)\n"
      "set_property(TARGET vimek_low APPEND PROPERTY INTERFACE_LINK_OPTIONS -Wl,-lvimek_high)\n", **TEST_OF_LOW},
     "low/CMakeLists.txt:2: low may not use high (vimek_low hands vimek_high to what links it by the option "
     "-lvimek_high)"),
    ("a folder's link option",
     {"low/CMakeLists.txt": "add_link_options(LINKER:$<TARGET_FILE:vimek_high>)\nvimek_add_library(vimek_low)\n"
      "add_executable(low_tool Low.cpp)\n"},
     "low/CMakeLists.txt:1: low may not use high (the targets of low link vimek_high by the option "
     "$<TARGET_FILE:vimek_high>)"),
    ("an upper library named to the linker with -l",
     {"low/CMakeLists.txt": "vimek_add_library(vimek_low)\nadd_executable(low_tool Low.cpp)\n"
      "target_link_directories(low_tool PRIVATE ${CMAKE_BINARY_DIR}/high)\n"
      "target_link_options(low_tool PRIVATE -Wl,--as-needed,-lvimek_high)\n"},
     "low/CMakeLists.txt:4: low may not use high (low_tool links vimek_high by the option -lvimek_high)"),
    ("an upper library raw in the link libraries",
     {"low/CMakeLists.txt": "vimek_add_library(vimek_low)\ntarget_link_libraries(vimek_low PRIVATE -lvimek_high)\n"},
     "low/CMakeLists.txt:2: low may not use high (vimek_low depends on vimek_high by -lvimek_high)"),
    # An upper library's file handed on among the link libraries inside a
    # linker option (a library of high that does not link low, else CMake
    # finds the loop), to a test outside the table.
    ("an upper library's file a library hands on inside -Wl, among its link libraries",
     {"low/CMakeLists.txt": "vimek_add_library(vimek_low)\n"
      "target_link_libraries(vimek_low INTERFACE \"-Wl,$<TARGET_FILE:high_alone>\")\n", **HIGH_ALONE, **TEST_OF_LOW},
     "low/CMakeLists.txt:2: low may not use high (vimek_low depends on high_alone by -Wl,<build>/high/libhigh_alone.a)"),
    ("an upper library's file inside -Wl, in the property of the link libraries handed on",
     {"low/CMakeLists.txt": "vimek_add_library(vimek_low)\nset_property(TARGET vimek_low APPEND PROPERTY\n"
      "  INTERFACE_LINK_LIBRARIES \"-Wl,--whole-archive,$<TARGET_FILE:high_alone>,--no-whole-archive\")\n",
      **HIGH_ALONE, **TEST_OF_LOW},
     "low/CMakeLists.txt:2: low may not use high (vimek_low depends on high_alone by "
     "-Wl,--whole-archive,<build>/high/libhigh_alone.a,--no-whole-archive)"),
]

# What the built tree shows: the symbols each library takes, the sources the
# build generated.
BUILT_CASES = [
    ("a hand-written declaration of an upper function",
     {"low/Low.cpp": '#include "low/Low.h"\nint HighValue();\nint LowValue() {\n  return HighValue() * 2;\n}\n'},
     "low/Low.cpp:4: low may not use high (vimek_low takes HighValue() from vimek_high)"),
    ("a generated source that includes an upper header",
     {"low/CMakeLists.txt": "vimek_add_library(vimek_low)\n"
      "file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/Made.cpp CONTENT \"#include <high/High.h>\\n\")\n"
      "target_sources(vimek_low PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/Made.cpp)\n"},
     "<build>/low/Made.cpp:1: low may not use high (#include <high/High.h>)"),
    ("a header made while building that a source includes, including an upper header",
     {"low/CMakeLists.txt": "vimek_add_library(vimek_low)\n"
      "add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/Made.h COMMAND ${CMAKE_COMMAND} -E copy\n"
      "  ${CMAKE_CURRENT_SOURCE_DIR}/Made.h.in ${CMAKE_CURRENT_BINARY_DIR}/Made.h DEPENDS Made.h.in)\n"
      "target_sources(vimek_low PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/Made.h)\n"
      "target_include_directories(vimek_low PRIVATE ${CMAKE_CURRENT_BINARY_DIR})\n",
      "low/Made.h.in": '#pragma once\n#include "high/High.h"\n',
      "low/Low.cpp": '#include "low/Low.h"\n#include "Made.h"\nint LowValue() { return 1; }\n'},
     '<build>/low/Made.h:2: low may not use high (#include "high/High.h"; a header the build made, which '
     "low/Low.cpp includes)"),
    ("a hand-written declaration of an upper inline function, which only weak copies define",
     {"low/Low.cpp": '#include "low/Low.h"\nint Twice(int x);\nint LowValue() {\n  return Twice(1);\n}\n',
      "high/High.cpp": '#include "high/High.h"\ninline int Twice(int x) { return 2 * x; }\n'
      "int (*volatile twice)(int) = &Twice;\nint HighValue() { return LowValue() + 1; }\n"},
     "low/Low.cpp:4: low may not use high (vimek_low takes Twice(int) from vimek_high)"),
    ("a weak default of a library that an upper library's definition replaces",
     {"low/Low.cpp": '#include "low/Low.h"\n__attribute__((weak)) int Answer() { return 1; }\n'
      "int LowValue() { return Answer(); }\n",
      "high/High.cpp": '#include "high/High.h"\nint Answer() { return 43; }\nint HighValue() { return LowValue() + 1; }\n'},
     "low/Low.cpp:2: low may not use high (vimek_low's weak Answer() gives way to the one of vimek_high)"),
]


def run_check(root, build, *options):
    return subprocess.run([sys.executable, str(CHECK), "--build", str(build), *options, str(root)], capture_output=True,
                          text=True)


def make_tree(folder, files):
    shutil.rmtree(folder, ignore_errors=True)
    for name, text in files.items():
        path = pathlib.Path(folder) / name
        path.parent.mkdir(parents=True, exist_ok=True)
        if isinstance(text, Link):
            path.symlink_to(text)
        else:
            path.write_text(text, encoding="utf-8")


def build_tree(tree, build):
    """Configures and builds a planted tree as the scripts build the program."""
    # VIMEK_JOBS bounds the compilers of the run that runs this test, these too.
    jobs = ["-j", os.environ["VIMEK_JOBS"]] if os.environ.get("VIMEK_JOBS") else []
    for command in (["cmake", "-S", str(tree), "-B", str(build), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                     "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON"],
                    ["cmake", "--build", str(build), *jobs]):
        result = subprocess.run(command, capture_output=True, text=True)
        if result.returncode != 0:
            raise AssertionError(result.stdout + result.stderr)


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

    def assertBreaches(self, result, expected):
        """Each expected breach (the start of a line) is a line of its own, and
        there are no others."""
        expected = [expected] if isinstance(expected, str) else expected
        lines = result.stdout.splitlines()
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertEqual(len(lines), len(expected), result.stdout)
        for breach in expected:
            self.assertTrue(any(line.startswith(breach) for line in lines),
                            f"{breach!r} not in\n{result.stdout}")

    def test_the_base_tree_passes(self):
        make_tree(self.tree, BASE)
        result = run_check(self.tree, self.build)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(result.stdout, "")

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

    def test_the_built_base_tree_passes(self):
        built = pathlib.Path(self.folder.name) / "built"
        shutil.rmtree(built, ignore_errors=True)
        make_tree(self.tree, BASE)
        build_tree(self.tree, built)
        result = run_check(self.tree, self.build, "--built", str(built))
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_built_only_the_objects_the_build_makes_are_read(self):
        # Two sources move from low up into high in an incremental build; their
        # old objects stay in low's build folder. The one low still calls
        # (Shared.cpp) is now a breach, which the stale copy must not hide;
        # the one that called high (Upward.cpp) now keeps to the table, and
        # its stale object must not fail the tree.
        built = pathlib.Path(self.folder.name) / "built"
        shutil.rmtree(built, ignore_errors=True)
        uses = '#include "low/Low.h"\nint SharedValue();\nint LowValue() {\n  return SharedValue();\n}\n'
        shared = "int SharedValue() { return 3; }\n"
        upward = '#include "high/High.h"\nint Upward() { return HighValue(); }\n'
        make_tree(self.tree, {**BASE, "low/Low.cpp": uses, "low/Shared.cpp": shared, "low/Upward.cpp": upward})
        build_tree(self.tree, built)
        (self.tree / "low/Shared.cpp").rename(self.tree / "high/Shared.cpp")
        (self.tree / "low/Upward.cpp").rename(self.tree / "high/Upward.cpp")
        build_tree(self.tree, built)
        stale = built / "low/CMakeFiles/vimek_low.dir"
        self.assertTrue((stale / "Shared.cpp.o").is_file() and (stale / "Upward.cpp.o").is_file(),
                        sorted(p.name for p in stale.iterdir()))
        self.assertBreaches(run_check(self.tree, self.build, "--built", str(built)),
                            "low/Low.cpp:4: low may not use high (vimek_low takes SharedValue() from vimek_high)")

    def test_built_an_object_the_build_makes_that_is_missing_stops_the_check(self):
        built = pathlib.Path(self.folder.name) / "built"
        shutil.rmtree(built, ignore_errors=True)
        make_tree(self.tree, BASE)
        build_tree(self.tree, built)
        (built / "low/CMakeFiles/vimek_low.dir/Low.cpp.o").unlink()
        result = run_check(self.tree, self.build, "--built", str(built))
        self.assertEqual(result.returncode, 2, result.stdout + result.stderr)
        self.assertIn("objects of the build are not built", result.stderr)


def planted_case(planted, breach):
    """A test: the planted dependency is reported with its file and line."""

    def test(self):
        make_tree(self.tree, {**BASE, **planted})
        self.assertBreaches(run_check(self.tree, self.build), breach)

    return test


def built_case(planted, breach):
    """A test: what only the built tree shows is reported with its file and
    line."""

    def test(self):
        built = pathlib.Path(self.folder.name) / "built"
        shutil.rmtree(built, ignore_errors=True)
        make_tree(self.tree, {**BASE, **planted})
        build_tree(self.tree, built)
        self.assertBreaches(run_check(self.tree, self.build, "--built", str(built)), breach)

    return test


# One test of each case, so that the entries of CTest share them out.
for what, planted, breach in CASES:
    setattr(CheckLayersTest, f"test_planted {what}", planted_case(planted, breach))
for what, planted, breach in BUILT_CASES:
    setattr(CheckLayersTest, f"test_built {what}", built_case(planted, breach))


def load_tests(loader, tests, pattern):
    """The tests of this entry: all of them, or every n-th when CTest runs
    them as n entries side by side (GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX,
    as for the test executables)."""
    total = int(os.environ.get("GTEST_TOTAL_SHARDS", "1"))
    index = int(os.environ.get("GTEST_SHARD_INDEX", "0"))
    cases = [case for group in tests for case in group]
    # The tests that build a tree first, so that each entry gets its share of them.
    cases.sort(key=lambda case: ("built" not in case.id(), str(case)))
    return unittest.TestSuite(case for n, case in enumerate(cases) if n % total == index)


if __name__ == "__main__":
    unittest.main()
