#!/usr/bin/env python3
"""A misspelt form or member register name stops the build at its line: each
case copies a source of the program, misspells one name in it and compiles
the copy (syntax only) with the flags its target builds with, taken from the
build tree's compile_commands.json. The copy must fail with one error, at
the misspelt line, that names the name's check (core/ListedName.h).

  MisspeltNameTest.py <repository root> <build tree>
"""
import json
import pathlib
import shlex
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2])
BUILD = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else ROOT / "build")

# (what, the target that builds the source, the source, the name, its misspelling)
CASES = [
    ("a picker's list", "vimek_accounting", "registers/accounting/fEPokladnaPridaj.cpp", "TfrmCPartneri",
     "TfrmCParteri"),
    ("a main-window button's form", "vimek_app", "app/MainNavigation.cpp", "TfrmEPredmety", "TfrmEPredmet"),
    ("a form's registration", "vimek_competitions", "registers/competitions/CompetitionsForms.cpp", "TfrmCLig",
     "TfrmCLiga"),
    ("a member's register the permit dialog opens", "vimek_permits", "registers/permits/fEPovolenkyPridaj.cpp",
     "btnPriestupky", "btnPriestupok"),
]


def compile_command(target):
    """The compiler and flags of one of the target's compile commands, without
    its source, object and -c; and the folder it runs in."""
    for entry in json.loads((BUILD / "compile_commands.json").read_text(encoding="utf-8")):
        arguments = shlex.split(entry["command"])
        output = arguments[arguments.index("-o") + 1] if "-o" in arguments else ""
        # Not the command that precompiles the target's prelude (a header).
        if f"CMakeFiles/{target}.dir/" not in output or output.endswith(".pch"):
            continue
        kept, skip = [], False
        for argument in arguments:
            if skip:
                skip = False
            elif argument == "-o":
                skip = True
            elif argument != "-c" and argument != entry["file"]:
                kept.append(argument)
        return kept, entry["directory"]
    raise AssertionError(f"{BUILD}/compile_commands.json has no command of {target}")


class MisspeltNameTest(unittest.TestCase):
    def test_a_misspelt_name_stops_the_build_at_its_line(self):
        for what, target, source, name, misspelt in CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as folder:
                text = (ROOT / source).read_text(encoding="utf-8")
                quoted = f'"{name}"'
                self.assertIn(quoted, text, f"{source} no longer names {name}")
                line = text[: text.index(quoted)].count("\n") + 1
                copy = pathlib.Path(folder) / pathlib.Path(source).name
                copy.write_text(text.replace(quoted, f'"{misspelt}"', 1), encoding="utf-8")
                command, directory = compile_command(target)
                result = subprocess.run(command + ["-fsyntax-only", str(copy)], cwd=directory, capture_output=True,
                                        text=True, errors="replace")
                self.assertNotEqual(result.returncode, 0, f"{source} with {misspelt} compiles")
                errors = [e for e in result.stderr.splitlines() if " error: " in e]
                self.assertEqual(len(errors), 1, result.stderr)
                # The name's check, on the error's line (GCC) or a note of it (clang).
                self.assertIn("NotInTheList", result.stderr)
                self.assertIn(f'{copy}:{line}:', result.stderr)
                self.assertIn(f'("{misspelt}")', result.stderr)


if __name__ == "__main__":
    unittest.main()
