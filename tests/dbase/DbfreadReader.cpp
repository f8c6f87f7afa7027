/*
 * Runs Python's dbfread on a table in a child process and returns the records it prints as JSON. A
 * Python able to import dbfread is looked for once and kept for the whole run. Without one, the
 * result holds only the reason to skip. The script gets the table's path and the encoding as
 * arguments, and whatever the child writes to standard error becomes the error text.
 */
#include "DbfreadReader.h"
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>
#include <QtCore/QStringList>

namespace {

// The system's Python first: a Python of the user's own may lack dbfread.
QString PythonWithDbfread() {
  // The absolute path is tried before the one found on PATH. The first whose import of dbfread
  // exits normally with code 0 within 30 seconds is returned.
  for (const QString& python : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
    QProcess process;
    process.start(python, {QStringLiteral("-c"), QStringLiteral("import dbfread")});
    if (process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
      return python;
  }
  // Empty means that no candidate could import dbfread, which the caller turns into the skip text.
  return {};
}

} // namespace

TDbfreadRows ReadWithDbfread(const QString& path, const QString& encoding) {
  // Static, so the probe runs once per process, on the first call, and its answer serves every
  // later table.
  static const QString python = PythonWithDbfread();
  TDbfreadRows read;
  if (python.isEmpty()) {
    read.skip = QStringLiteral("Python's dbfread is not installed (Debian: python3-dbfread)");
    return read;
  }
  // A date of no day (31 February, as old programs let users type) reads as
  // its text: dbfread's own parser would refuse the whole file for it.
  const QString script = QStringLiteral("import json, sys, dbfread\n"
                                        "class Parser(dbfread.FieldParser):\n"
                                        "    def parseD(self, field, data):\n"
                                        "        try:\n"
                                        "            return dbfread.FieldParser.parseD(self, field, data)\n"
                                        "        except ValueError:\n"
                                        "            return data.decode('ascii', 'replace')\n"
                                        "options = {'parserclass': Parser}\n"
                                        "if sys.argv[2]:\n"
                                        "    options['encoding'] = sys.argv[2]\n"
                                        "rows = [dict(r) for r in dbfread.DBF(sys.argv[1], **options)]\n"
                                        "print(json.dumps(rows, default=str))\n");
  QProcess process;
  // The script reads the path as sys.argv[1] and the encoding as sys.argv[2]; an empty encoding
  // adds no option, so dbfread uses its own choice.
  process.start(python, {QStringLiteral("-c"), script, path, encoding});
  process.waitForFinished(30000);
  read.error = QString::fromUtf8(process.readAllStandardError());
  // When the child prints no JSON array, array() gives an empty array, so rows comes back empty
  // and only error tells why.
  read.rows = QJsonDocument::fromJson(process.readAllStandardOutput()).array();
  return read;
}
