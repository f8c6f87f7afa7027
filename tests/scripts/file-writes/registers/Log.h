// A log whose file another source opens.
#pragma once
#include <QtCore/QString>

class QFile;

// Opens the log's file for adding to it.
#define LOG_START(file) (file)->open(QIODevice::Append)

class TLog {
public:
  explicit TLog(const QString& path);
  ~TLog();
  bool Start();
  void Add(const QString& line);

private:
  QFile* file_;
};
