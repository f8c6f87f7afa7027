#!/usr/bin/env python3
"""The check of hand-rounded money (scripts/check-money-rounding) over a small
tree of its own (tests/scripts/money-rounding): it must name exactly the
lines marked "// found", under registers/ and app/ (hand roundings and
quantities summed in binary in a statement), and leave alone the other
roundings and sums there and every rounding outside those folders
(util/MoneyArithmetic's own among them); the tree without the marked lines
passes, a root without the forms' folders stops the check, and the
repository itself passes.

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
MARK = "// found"


def check(root):
    return subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True, text=True)


def marked_lines(tree):
    """["file:line"] of every line of the tree that ends in the mark."""
    return sorted(f"{path.relative_to(tree).as_posix()}:{number}" for path in tree.rglob("*.cpp")
                  for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1)
                  if line.rstrip().endswith(MARK))


class CheckMoneyRoundingTest(unittest.TestCase):
    def test_each_hand_rounding_in_the_forms_is_named_with_its_file_and_line(self):
        result = check(TREE)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        named = []
        for line in result.stdout.splitlines():
            match = re.fullmatch(r"(\S+:\d+): (?:\w+ rounds a scaled amount by hand; "
                                 r"compute it in cents through util/MoneyArithmetic|"
                                 r"sum\(\w+\) adds a quantity in binary; sum it in thousandths through QuantitySumSql)",
                                 line)
            self.assertIsNotNone(match, line)
            named.append(match.group(1))
        expected = marked_lines(TREE)
        # The planted tree holds hand roundings in both folders the check reads.
        self.assertTrue(any(found.startswith("registers/") for found in expected), expected)
        self.assertTrue(any(found.startswith("app/") for found in expected), expected)
        self.assertTrue(any("QuantitySums" in found for found in expected), expected)
        self.assertTrue(any("adds a quantity in binary" in line for line in result.stdout.splitlines()))
        self.assertEqual(sorted(named), expected)

    def test_the_forms_without_the_marked_lines_pass(self):
        with tempfile.TemporaryDirectory() as folder:
            clean = pathlib.Path(folder) / "tree"
            shutil.copytree(TREE, clean)
            for path in clean.rglob("*.cpp"):
                lines = path.read_text(encoding="utf-8").splitlines(keepends=True)
                path.write_text("".join(line for line in lines if not line.rstrip().endswith(MARK)),
                                encoding="utf-8")
            result = check(clean)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            self.assertEqual(result.stdout, "")

    def test_a_root_without_the_forms_stops_the_check(self):
        result = check(TREE / "util")
        self.assertEqual(result.returncode, 2, result.stdout + result.stderr)
        self.assertIn("no source under registers, app to read", result.stderr)

    def test_the_repository_rounds_no_money_by_hand(self):
        result = check(ROOT)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main()
