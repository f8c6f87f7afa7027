#!/usr/bin/env python3
"""The check of hand-rounded money (scripts/check-money-rounding) over a small
tree of its own (tests/scripts/money-rounding): it must name exactly the
lines marked "found" (ending in "// found", or holding "/* found */" where
the line's own end is a mark the check judges), each as its kind (a hand
rounding, or a quantity summed in binary in a statement), and leave
alone the other roundings and sums there, the lines marked as no amount, the tests',
the benchmarks' and a build tree's, and util/MoneyArithmetic's own; the tree
without the found lines passes, a root without a source of the program stops
the check, and the repository itself passes.

  CheckMoneyRoundingTest.py <repository root>
"""
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2])
CHECK = ROOT / "scripts/check-money-rounding"
TREE = ROOT / "tests/scripts/money-rounding"
ROUNDED = re.compile(r"(.+) rounds a scaled amount by hand; compute it in cents through util/MoneyArithmetic "
                     r"\(or mark a line that is no amount: // not money: why\)")
SUMMED = re.compile(r"sum\((\w+)\) adds a quantity in binary; sum it in thousandths through QuantitySumSql")


def check(root):
    return subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True, text=True)


def found(line):
    return line.rstrip().endswith("// found") or "/* found */" in line


def source_lines(tree):
    """{"file:line": text} of every C++ line of the tree."""
    return {f"{path.relative_to(tree).as_posix()}:{number}": line for path in tree.rglob("*.cpp")
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1)}


class CheckMoneyRoundingTest(unittest.TestCase):
    def test_each_hand_rounding_is_named_with_its_file_line_and_kind(self):
        result = check(TREE)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        lines = source_lines(TREE)
        named = {}
        for output in result.stdout.splitlines():
            place, _, finding = output.partition(": ")
            self.assertNotIn(place, named, output)
            named[place] = finding
        self.assertEqual(sorted(named), sorted(place for place, text in lines.items() if found(text)))
        for place, finding in named.items():
            text = lines[place]
            if "// not money:" in text:
                reason = text.split("// not money:", 1)[1].strip()
                self.assertEqual(finding, 'the mark "not money" marks no rounding of a scaled value' if reason else
                                 'the mark "not money" says no reason', place)
                continue
            summed = SUMMED.fullmatch(finding)
            if summed:
                self.assertIn(summed.group(1), text.lower(), place)
                continue
            # The call it names is the line's own: the function, or the type converted to.
            rounding = ROUNDED.fullmatch(finding)
            self.assertIsNotNone(rounding, finding)
            self.assertIn(rounding.group(1).removeprefix("a conversion to "), text, place)
        # The tree plants hand roundings in several folders of the program, util beside the one place among them.
        self.assertEqual({place.split("/")[0] for place in named}, {"registers", "app", "reports", "util"})
        # And quantities summed in binary beside them.
        self.assertTrue(any(SUMMED.fullmatch(finding) for finding in named.values()), named)

    def test_the_tree_without_the_found_lines_passes(self):
        with tempfile.TemporaryDirectory() as folder:
            clean = pathlib.Path(folder) / "tree"
            shutil.copytree(TREE, clean)
            for path in clean.rglob("*.cpp"):
                lines = path.read_text(encoding="utf-8").splitlines(keepends=True)
                path.write_text("".join(line for line in lines if not found(line)), encoding="utf-8")
            result = check(clean)
            self.assertEqual((result.returncode, result.stdout), (0, ""), result.stdout + result.stderr)

    def test_a_root_without_a_source_of_the_program_stops_the_check(self):
        # What the check does not read: the tests', the benchmarks' and a build tree's sources.
        with tempfile.TemporaryDirectory() as folder:
            for left_out in ("tests", "bench", "out"):
                shutil.copytree(TREE / left_out, pathlib.Path(folder) / left_out)
            result = check(folder)
            self.assertEqual(result.returncode, 2, result.stdout + result.stderr)
            self.assertIn("no source of the program to read", result.stderr)

    def test_the_repository_rounds_no_money_by_hand(self):
        result = check(ROOT)
        self.assertEqual((result.returncode, result.stdout), (0, ""), result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main()
