#!/usr/bin/env python3
"""The check that only the durable writer opens files for writing
(scripts/check-file-writes): over the repository it passes; over a small
tree of its own with a file planted in the program's folders for each way
of opening a file for writing, it names each file and line; reading, an
in-memory buffer, the tests and the declared exceptions pass.

  CheckFileWritesTest.py <repository root>
"""
import pathlib
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2])
CHECK = ROOT / "scripts/check-file-writes"

# Each planted file with the line the check must name (0: it must pass).
PLANTED = {
    "reports/engine/Planted.cpp": (
        "#include <QtCore/QFile>\nvoid Save(const QString& path) {\n  QFile file(path);\n"
        "  file.open(QIODevice::WriteOnly | QIODevice::Truncate);\n}\n",
        4,
    ),
    "util/Saved.cpp": ("#include <QtCore/QSaveFile>\n", 1),
    "crash/Stream.cpp": ('#include <fstream>\nvoid Log() { std::ofstream out("log.txt"); }\n', 2),
    "console/Fopen.cpp": ('void Put() {\n  FILE* f = fopen("x.txt", "ab");\n}\n', 2),
    "db/Posix.cpp": ("void Put(const char* p) {\n  int fd = ::open(p,\n      O_WRONLY | O_CREAT, 0644);\n}\n", 2),
    "controls/Member.cpp": (
        '#include "controls/Member.h"\nvoid TMember::Start() {\n  const QIODevice::OpenMode mode = QIODevice::Append;\n'
        "  file_.open(mode);\n}\n",
        4,
    ),
    "controls/Member.h": ("#include <QtCore/QFile>\nclass TMember {\n  void Start();\n  QFile file_;\n};\n", 0),
    "forms/Derived.cpp": (
        "class TLogFile : public QFile {};\nvoid Start() {\n  auto log = std::make_unique<TLogFile>();\n"
        "  log->open(QIODevice::ReadWrite);\n}\n",
        4,
    ),
    "registers/Copy.cpp": ("void Copy(const QString& a) { QFile::copy(a, a + \".bak\"); }\n", 1),
    "reports/Print.cpp": ("void Print(QPrinter& p, const QString& f) { p.setOutputFileName(f); }\n", 1),
    # These write no file, or are not the program's, or are declared.
    "reports/Reading.cpp": (
        '#include <QtCore/QBuffer>\nvoid Read(const QString& path) {\n  QFile file(path);\n'
        "  file.open(QIODevice::ReadOnly);\n  QBuffer buffer;\n  buffer.open(QIODevice::WriteOnly);\n"
        '  FILE* f = fopen("x.txt", "rb");\n  // QSaveFile was used here once\n  const char* text = "QSaveFile";\n}\n',
        0,
    ),
    "tests/util/Fixture.cpp": ("void Put(QFile& f) { QFile file(\"x\"); file.open(QIODevice::WriteOnly); }\n", 0),
    "dbase/xb_pgfile.cpp": ("void Open(QFile& f) { QFile file(\"x\"); file.open(QIODevice::ReadWrite); }\n", 0),
}


class CheckFileWritesTest(unittest.TestCase):
    def test_the_repository_writes_only_through_the_durable_writer(self):
        result = subprocess.run([sys.executable, str(CHECK), str(ROOT)], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_each_planted_write_is_named(self):
        with tempfile.TemporaryDirectory() as folder:
            for name, (text, _) in PLANTED.items():
                path = pathlib.Path(folder) / name
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text, encoding="utf-8")
            result = subprocess.run([sys.executable, str(CHECK), folder], capture_output=True, text=True)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        named = {line.split(": ")[0] for line in result.stdout.splitlines()}
        expected = {f"{name}:{line}" for name, (_, line) in PLANTED.items() if line}
        self.assertEqual(named, expected, result.stdout)


if __name__ == "__main__":
    unittest.main()
