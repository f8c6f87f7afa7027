#!/usr/bin/env python3
"""The files the build lays into the program's folder, where the user may
change them (the report templates, which the designer saves in place;
cmake/ShippedFiles.cmake), over a small tree of its own: a stand-in for
vimek-maketemplate makes each "template" from its description and the
"engine" it is built with, and ends it, as a template ends, in 16 bytes of
dates that every making changes. An update (a new engine, what a git pull
brings) keeps every template the user saved byte for byte and lays the new
one beside it, naming both in the build's output, and still renews every
template the user never changed; cleaning the build removes none. The
program's own build is looked at too: none of its outputs lies in the
program's Reports folder, which the build would then write over and clean
away.

  ShippedFilesTest.py <repository root> <the build's folder>
"""
import hashlib
import os
import pathlib
import subprocess
import sys
import tempfile
import textwrap
import unittest

ROOT = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2])
BUILD = pathlib.Path(sys.argv.pop(1)) if len(sys.argv) > 1 else None
BESIDE = " (nová verzia).rpf"

# The stand-in maker: the description's bytes and the engine's, then the
# 16 bytes of dates, as the engine's writer ends a template.
MAKER = """
import pathlib, struct, sys, time
source, made = map(pathlib.Path, sys.argv[1:3])
engine = (pathlib.Path(__file__).parent / "engine.txt").read_bytes()
made.write_bytes(b"template " + source.read_bytes() + b" / " + engine + struct.pack("<dd", time.time(), time.time_ns()))
"""

# The tree as this build lays the templates.
TREE = """
cmake_minimum_required(VERSION 3.25)
project(Planted NONE)
include({root}/cmake/ShippedFiles.cmake)
file(GLOB descriptions CONFIGURE_DEPENDS ${{CMAKE_CURRENT_SOURCE_DIR}}/templates/*.json)
vimek_add_shipped_files(planted_templates
  FOLDER ${{PROJECT_BINARY_DIR}}/bin/Reports SUFFIX .rpf CHANGING_TAIL 16 SOURCES ${{descriptions}}
  COMMAND {python} ${{CMAKE_CURRENT_SOURCE_DIR}}/maker.py @SOURCE@ @MADE@
  DEPENDS ${{CMAKE_CURRENT_SOURCE_DIR}}/maker.py ${{CMAKE_CURRENT_SOURCE_DIR}}/engine.txt)
"""

# The tree as builds before laid them: each template an output of the
# build, made straight into the program's folder.
EARLIER_TREE = """
cmake_minimum_required(VERSION 3.25)
project(Planted NONE)
file(GLOB descriptions CONFIGURE_DEPENDS ${{CMAKE_CURRENT_SOURCE_DIR}}/templates/*.json)
set(templates)
foreach(description IN LISTS descriptions)
  get_filename_component(name ${{description}} NAME_WE)
  set(template ${{PROJECT_BINARY_DIR}}/bin/Reports/${{name}}.rpf)
  add_custom_command(OUTPUT ${{template}}
    COMMAND ${{CMAKE_COMMAND}} -E make_directory ${{PROJECT_BINARY_DIR}}/bin/Reports
    COMMAND {python} ${{CMAKE_CURRENT_SOURCE_DIR}}/maker.py ${{description}} ${{template}}
    DEPENDS ${{CMAKE_CURRENT_SOURCE_DIR}}/maker.py ${{CMAKE_CURRENT_SOURCE_DIR}}/engine.txt ${{description}} VERBATIM)
  list(APPEND templates ${{template}})
endforeach()
add_custom_target(planted_templates ALL DEPENDS ${{templates}})
"""

NAMES = ("Kapitalne", "Posta", "Zaryb01")


def md5(path):
    return hashlib.md5(path.read_bytes()).hexdigest()


def without_dates(data):
    return data[:-16]


class Planted:
    """A source tree with three descriptions and its build folder."""

    def __init__(self, folder, tree=TREE):
        self.source = folder / "source"
        self.build = folder / "build"
        (self.source / "templates").mkdir(parents=True)
        for name in NAMES:
            (self.source / "templates" / f"{name}.json").write_text(f'{{"name": "{name}"}}', encoding="utf-8")
        (self.source / "maker.py").write_text(MAKER, encoding="utf-8")
        self.engine("engine 1")
        self.use(tree)
        self.reports = self.build / "bin/Reports"

    def use(self, tree):
        (self.source / "CMakeLists.txt").write_text(tree.format(root=ROOT, python=sys.executable), encoding="utf-8")

    def engine(self, version):
        """A new engine: every template is made again."""
        (self.source / "engine.txt").write_text(version, encoding="utf-8")

    def built(self, *target):
        """The build's output."""
        outputs = []
        for command in (["cmake", "-S", str(self.source), "-B", str(self.build), "-G", "Ninja"],
                        ["cmake", "--build", str(self.build), *target]):
            result = subprocess.run(command, capture_output=True, text=True)
            if result.returncode != 0:
                raise AssertionError(" ".join(command) + "\n" + result.stdout + result.stderr)
            outputs.append(result.stdout + result.stderr)
        return outputs[-1]

    def template(self, name):
        return self.reports / f"{name}.rpf"

    def beside(self, name):
        return self.reports / f"{name}{BESIDE}"

    def shipped(self, name, engine):
        """Whether the file holds the template made with the engine, whatever its dates."""
        return lambda path: without_dates(path.read_bytes()) == f'template {{"name": "{name}"}} / {engine}'.encode()

    def save_in_designer(self, name, text):
        """The user's own template, written as the program writes it: aside, then renamed."""
        aside = self.reports / f".{name}.saving"
        aside.write_bytes(f"the user's {name}: {text}".encode() + bytes(16))
        os.replace(aside, self.template(name))


class ShippedTemplatesTest(unittest.TestCase):
    def setUp(self):
        self.temporary = tempfile.TemporaryDirectory()
        self.folder = pathlib.Path(self.temporary.name)

    def tearDown(self):
        self.temporary.cleanup()

    def assertShipped(self, planted, path, name, engine):
        self.assertTrue(path.is_file(), path)
        self.assertTrue(planted.shipped(name, engine)(path), path.read_bytes())

    def test_an_update_keeps_what_the_user_saved_and_renews_the_rest(self):
        planted = Planted(self.folder)
        planted.built()
        for name in NAMES:
            self.assertShipped(planted, planted.template(name), name, "engine 1")
        planted.save_in_designer("Kapitalne", "a text deleted")
        saved = md5(planted.template("Kapitalne"))
        planted.template("Zaryb01").unlink()  # the user deleted it

        planted.engine("engine 2")
        output = planted.built()
        self.assertEqual(md5(planted.template("Kapitalne")), saved)
        self.assertShipped(planted, planted.beside("Kapitalne"), "Kapitalne", "engine 2")
        self.assertIn(str(planted.template("Kapitalne")), output)
        self.assertIn(str(planted.beside("Kapitalne")), output)
        for name in ("Posta", "Zaryb01"):
            self.assertShipped(planted, planted.template(name), name, "engine 2")
            self.assertFalse(planted.beside(name).exists())
            self.assertNotIn(str(planted.template(name)), output)

        # Told once: a build with nothing new says nothing more.
        self.assertNotIn(str(planted.template("Kapitalne")), planted.built())
        # The maker made again (new dates, nothing else new): nothing the
        # user sees changes.
        before = {path.name: md5(path) for path in planted.reports.iterdir()}
        (self.folder / "source/maker.py").touch()
        self.assertNotIn(str(planted.template("Kapitalne")), planted.built())
        self.assertEqual({path.name: md5(path) for path in planted.reports.iterdir()}, before)

        # The next update renews the version beside it; the user's stays.
        planted.engine("engine 3")
        output = planted.built()
        self.assertEqual(md5(planted.template("Kapitalne")), saved)
        self.assertShipped(planted, planted.beside("Kapitalne"), "Kapitalne", "engine 3")
        self.assertIn(str(planted.beside("Kapitalne")), output)
        self.assertShipped(planted, planted.template("Posta"), "Posta", "engine 3")

        # The user changed the version beside it too: both stay, and the
        # output names where this build's version is.
        planted.beside("Kapitalne").write_bytes(b"the user's copy of the new version" + bytes(16))
        copied = md5(planted.beside("Kapitalne"))
        planted.engine("engine 4")
        output = planted.built()
        self.assertEqual(md5(planted.template("Kapitalne")), saved)
        self.assertEqual(md5(planted.beside("Kapitalne")), copied)
        self.assertIn(str(planted.build / "planted_templates-made/Kapitalne.rpf"), output)

        # The user gives his template up: the build's version takes its
        # place, and one beside it that nobody changed goes.
        planted.engine("engine 5")
        planted.built()
        planted.beside("Kapitalne").unlink()
        planted.built()
        self.assertTrue(planted.beside("Kapitalne").exists())
        planted.template("Kapitalne").unlink()
        planted.built()
        self.assertShipped(planted, planted.template("Kapitalne"), "Kapitalne", "engine 5")
        self.assertFalse(planted.beside("Kapitalne").exists())

    def test_cleaning_the_build_removes_nothing_of_the_program_s_folder(self):
        planted = Planted(self.folder)
        planted.built()
        planted.save_in_designer("Posta", "a new column")
        before = {path.name: md5(path) for path in planted.reports.iterdir()}
        planted.built("--target", "clean")
        self.assertEqual({path.name: md5(path) for path in planted.reports.iterdir()}, before)

    def test_the_first_build_after_an_update_keeps_what_an_earlier_build_left_changed(self):
        planted = Planted(self.folder, EARLIER_TREE)
        planted.built()
        planted.save_in_designer("Kapitalne", "an object deleted")
        saved = md5(planted.template("Kapitalne"))
        unchanged = md5(planted.template("Posta"))

        # The update brings this build's way of laying them, and the maker
        # makes them all again: what the earlier build laid and nobody
        # changed holds what the new one holds and stays; the user's stays.
        planted.use(TREE)
        (self.folder / "source/maker.py").touch()
        output = planted.built()
        self.assertEqual(md5(planted.template("Kapitalne")), saved)
        self.assertShipped(planted, planted.beside("Kapitalne"), "Kapitalne", "engine 1")
        self.assertIn(str(planted.beside("Kapitalne")), output)
        self.assertEqual(md5(planted.template("Posta")), unchanged)

        planted.engine("engine 2")
        planted.built()
        self.assertEqual(md5(planted.template("Kapitalne")), saved)
        for name in ("Posta", "Zaryb01"):
            self.assertShipped(planted, planted.template(name), name, "engine 2")


@unittest.skipUnless(BUILD and (BUILD / "build.ninja").exists(), "no built tree given")
class ProgramBuildTest(unittest.TestCase):
    def test_no_output_of_the_build_lies_in_the_program_s_reports_folder(self):
        def ninja(*tool):
            result = subprocess.run(["ninja", "-C", str(BUILD), "-t", *tool], capture_output=True, text=True)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            return result.stdout

        def in_reports(path):
            return (BUILD / path).resolve().is_relative_to((BUILD / "bin/Reports").resolve())

        outputs = [line.rsplit(": ", 1)[0] for line in ninja("targets", "all").splitlines()]
        self.assertEqual([output for output in outputs if in_reports(output)], [])
        # The templates are laid by the step that keeps the user's, from
        # the files the build made in a folder of its own.
        made = [line.strip() for line in ninja("inputs", "vimek_report_templates").splitlines()]
        self.assertTrue(any(path.endswith(".rpf") for path in made), made)
        self.assertEqual([path for path in made if in_reports(path)], [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
