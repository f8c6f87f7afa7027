#!/usr/bin/env python3
"""The check of the CTest entries (scripts/check-test-entries) over small
trees of its own, which include the build's own cmake/Vimek.cmake. The
entries' limits and environment (tests/scripts/test-entries): configured
with its planted entries, plain and sanitized, and built, the check must
name exactly the lines marked "# found" (and under VIMEK_SANITIZE "# found
when sanitized"), each with its entry's name and what it lacks; without
them the tree passes. An entry registered through the function without a
positive whole number of seconds for its limit stops the configure. The
tests each entry runs (tests/scripts/test-runs): with its planted tests and
entries the check must name exactly the tests marked "// found" as running
in no entry or in two, and the entries marked "# found"; without them the
tree passes.

  CheckTestEntriesTest.py <repository root> [<folder for the trees>]
"""
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2])
TREES = sys.argv.pop(1) if len(sys.argv) > 1 else None
CHECK = ROOT / "scripts/check-test-entries"
TREE = ROOT / "tests/scripts/test-entries"
RUNS = ROOT / "tests/scripts/test-runs"
SANITIZERS = "LSAN_OPTIONS, UBSAN_OPTIONS, ASAN_OPTIONS"


def marked(*marks):
    """{line number: registered entry} of every line ending in one of the marks."""
    lines = (TREE / "CMakeLists.txt").read_text(encoding="utf-8").splitlines()
    return {number: re.search(r"\(NAME (\w+)|vimek_add_test_entry\((\w+)", line).group(1, 2)
            for number, line in enumerate(lines, 1) if line.rstrip().endswith(marks)}


def configure_and_build(folder, *options, tree=TREE):
    for command in (["cmake", "-S", str(tree), "-B", str(folder), "-G", "Ninja", f"-DVIMEK_ROOT={ROOT}", *options],
                    ["cmake", "--build", str(folder)]):
        result = subprocess.run(command, capture_output=True, text=True)
        if result.returncode != 0:
            raise AssertionError(result.stdout + result.stderr)


def check(folder):
    return subprocess.run([sys.executable, str(CHECK), str(folder)], capture_output=True, text=True)


class PlantedTreesTest(unittest.TestCase):
    """The planted trees are configured in the folder TREES names, or in a temporary one."""

    @classmethod
    def setUpClass(cls):
        cls.temporary = tempfile.TemporaryDirectory()
        cls.trees = pathlib.Path(TREES or cls.temporary.name)

    @classmethod
    def tearDownClass(cls):
        cls.temporary.cleanup()


class CheckTestEntriesTest(PlantedTreesTest):
    def named(self, folder):
        """{line number: finding} of the check's findings, which must all be at the tree's CMakeLists.txt,
        one a line."""
        result = check(folder)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        findings = {}
        for line in result.stdout.splitlines():
            match = re.fullmatch(r"CMakeLists\.txt:(\d+): (CTest entry .+)", line)
            self.assertIsNotNone(match, line)
            self.assertNotIn(int(match.group(1)), findings, line)
            findings[int(match.group(1))] = match.group(2)
        return findings

    def test_a_hand_registered_entry_is_named_with_its_line_and_what_it_lacks(self):
        for sanitized in (False, True):
            with self.subTest(sanitized=sanitized):
                folder = self.trees / ("planted-sanitized" if sanitized else "planted")
                configure_and_build(folder, "-DTEST_ENTRIES_PLANTED=ON", f"-DVIMEK_SANITIZE={sanitized}")
                findings = self.named(folder)
                expected = marked("# found", "# found when sanitized") if sanitized else marked("# found")
                self.assertEqual(sorted(findings), sorted(expected), "\n".join(findings.values()))
                for number, names in expected.items():
                    name = names[0] or names[1]
                    self.assertTrue(findings[number].startswith(f"CTest entry {name} "), findings[number])
                probe = str(folder / "probe")
                by_hand = next(number for number, names in expected.items() if "by_hand" in names)
                self.assertEqual(findings[by_hand],
                                 f"CTest entry by_hand runs {probe} without LANG, LC_ALL, VIMEK_SOURCE_DIR, "
                                 f"VIMEK_BINARY_DIR, TMPDIR, XDG_CACHE_HOME{', ' + SANITIZERS if sanitized else ''} of the tests' "
                                 f"environment (register it through vimek_add_test_entry)")
                said = {f.split(" ")[2]: f for f in findings.values()}
                self.assertEqual(said["unlimited"], "CTest entry unlimited has no time limit of its own (TIMEOUT)")
                for entry, limit in (("zero_limit", "0"), ("word_limit", "0"), ("negative_limit", "-5"),
                                     ("limit_replaced", "0")):
                    self.assertEqual(said[entry], f"CTest entry {entry} has no time limit of its own: its TIMEOUT is "
                                                  f"{limit}, no positive number of seconds (ctest reads a word as 0)")
                self.assertEqual(said["locale_unset"],
                                 f"CTest entry locale_unset runs {probe} with LC_ALL of the tests' environment "
                                 f"taken away by its ENVIRONMENT_MODIFICATION")
                if sanitized:
                    self.assertIn(f"without {SANITIZERS} of", said["copied"])
                    self.assertEqual(said["sanitizers_unset"],
                                     f"CTest entry sanitizers_unset runs {probe} with {SANITIZERS} of the tests' "
                                     f"environment taken away by its ENVIRONMENT_MODIFICATION")
                    replaced = f"CTest entry {{}} runs {probe} with the tests' sanitizer settings replaced: {{}} " \
                               "(add to them: string_append)"
                    self.assertEqual(said["sanitizers_replaced"], replaced.format(
                        "sanitizers_replaced", "ASAN_OPTIONS without detect_stack_use_after_return=0, handle_segv=0, "
                        "intercept_tls_get_addr=0"))
                    supp = TREE / "tests/sanitizer"  # the function names the folder in its own project
                    self.assertEqual(said["sanitizers_own"], replaced.format(
                        "sanitizers_own", f"LSAN_OPTIONS without suppressions={supp}/lsan.supp, print_suppressions=0"))
                    self.assertEqual(said["sanitizers_overridden"], replaced.format(
                        "sanitizers_overridden", "UBSAN_OPTIONS without halt_on_error=1"))

    def test_entries_registered_through_the_function_pass(self):
        for sanitized in (False, True):
            with self.subTest(sanitized=sanitized):
                folder = self.trees / ("clean-sanitized" if sanitized else "clean")
                configure_and_build(folder, "-DTEST_ENTRIES_PLANTED=OFF", f"-DVIMEK_SANITIZE={sanitized}")
                result = check(folder)
                self.assertEqual((result.returncode, result.stdout), (0, ""), result.stdout + result.stderr)

    def test_the_function_stops_the_configure_at_an_entry_without_a_positive_limit(self):
        folder = self.trees / "limits"
        for limit in ("", "TIMEOUT", "TIMEOUT;0", "TIMEOUT;COST", "TIMEOUT;-5", "TIMEOUT;2.5", "TIMEOUT;60"):
            with self.subTest(limit=limit):
                result = subprocess.run(["cmake", "-S", str(TREE), "-B", str(folder), "-G", "Ninja",
                                         f"-DVIMEK_ROOT={ROOT}", f"-DTEST_ENTRY_LIMIT={limit}"],
                                        capture_output=True, text=True)
                if limit == "TIMEOUT;60":
                    self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                else:
                    self.assertNotEqual(result.returncode, 0, result.stdout)
                    # CMake wraps the message's lines.
                    self.assertIn("CTest entry limited: TIMEOUT must be a whole number of seconds above 0",
                                  " ".join(result.stderr.split()))

    def test_an_entry_whose_program_is_not_built_is_named(self):
        folder = self.trees / "unbuilt"
        result = subprocess.run(["cmake", "-S", str(TREE), "-B", str(folder), "-G", "Ninja", f"-DVIMEK_ROOT={ROOT}"],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        findings = self.named(folder)
        self.assertEqual(sorted(f.split(" ")[2] for f in findings.values()), ["appended", "kept", "own_screen"])
        self.assertTrue(all("runs a program that is not there" in f for f in findings.values()), findings)

    def test_a_folder_that_is_no_build_stops_the_check(self):
        folder = self.trees / "empty"
        folder.mkdir(parents=True, exist_ok=True)
        result = check(folder)
        self.assertEqual(result.returncode, 2, result.stdout + result.stderr)


class CheckTestRunsTest(PlantedTreesTest):
    def test_each_test_in_no_entry_or_in_two_and_each_entry_that_runs_none_is_named(self):
        folder = self.trees / "runs-planted"
        configure_and_build(folder, "-DTEST_RUNS_PLANTED=ON", tree=RUNS)
        result = check(folder)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        tests, entries = {}, {}
        for line in result.stdout.splitlines():
            finding = re.fullmatch(r"CMakeLists\.txt:(\d+): (?:tables: (\S+) (.+)|(CTest entry .+))", line)
            self.assertIsNotNone(finding, line)
            if finding.group(2):
                self.assertNotIn(finding.group(2), tests, line)
                tests[finding.group(2)] = finding.group(3)
            else:
                self.assertNotIn(int(finding.group(1)), entries, line)
                entries[int(finding.group(1))] = finding.group(4)
        source = (RUNS / "tables.cpp").read_text(encoding="utf-8")
        self.assertEqual(sorted(tests), sorted(".".join(test) for test in
                                               re.findall(r"^TEST\((\w+), (\w+)\).*// found$", source, re.M)))
        lines = (RUNS / "CMakeLists.txt").read_text(encoding="utf-8").splitlines()
        self.assertEqual(sorted(entries), [number for number, line in enumerate(lines, 1)
                                           if line.rstrip().endswith("# found")])
        program = folder / "tables"
        # The shard the check names is the one GoogleTest runs the test in.
        shard = subprocess.run([str(program)], capture_output=True, text=True, env={
            **os.environ, "GTEST_FILTER": "-Tables.TheKillTable*", "GTEST_TOTAL_SHARDS": "3", "GTEST_SHARD_INDEX": "1"})
        self.assertIn("[ RUN      ] Plain.Twice\n", shard.stdout)
        self.assertEqual(tests, {
            "Tables.TheKillTableOnNtfs": "runs in no CTest entry",
            "Plain.Twice": "runs in 2 CTest entries (tables/2, twice)",
            "Tables.TheKillTableOnXfs": "runs its share 2/3 in no CTest entry (kill_Xfs/1, kill_Xfs/3 run the others)",
            "Tables.TheKillTableOnBtrfs": "runs its share 1/2 in more than one CTest entry "
                                          "(kill_Btrfs_1, kill_Btrfs_2, kill_Btrfs_2of2)"})
        said = {entry.split(" ")[2]: entry for entry in entries.values()}
        for name in ("misspelt", "misspelt_again"):
            self.assertEqual(said[name], f"CTest entry {name} runs no test of {program} "
                                         "(its filter or shard chose none)")
        self.assertEqual(said["no_share"], "CTest entry no_share has VIMEK_TABLE_SHARE 3/2, which names no share "
                                           "k/n of a table")
        self.assertTrue(said["in_shell"].startswith(f"CTest entry in_shell runs {program} inside a word"),
                        said["in_shell"])

    def test_every_test_in_one_entry_passes(self):
        folder = self.trees / "runs-clean"
        configure_and_build(folder, "-DTEST_RUNS_PLANTED=OFF", tree=RUNS)
        result = check(folder)
        self.assertEqual((result.returncode, result.stdout), (0, ""), result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main()
