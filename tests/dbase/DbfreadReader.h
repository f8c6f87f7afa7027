#pragma once
#include <QtCore/QJsonArray>
#include <QtCore/QString>

// What Python's dbfread (the reader a user of Python opens dBASE tables
// with) makes of a table and its memo file: its records as JSON objects,
// dates as ISO text (a date of no day as its stored digits). `encoding` is the code page the user names for text
// ("cp1250"); empty: the one the table's header gives. `error` holds what
// dbfread said when it could not read the file; `skip` says that no Python
// with dbfread is installed (Debian: python3-dbfread).
struct TDbfreadRows {
  QJsonArray rows;
  QString error;
  QString skip;
};
TDbfreadRows ReadWithDbfread(const QString& path, const QString& encoding = QString());
