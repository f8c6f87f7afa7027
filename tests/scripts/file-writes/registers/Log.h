// A log whose file another source opens.
#pragma once
#include <QtCore/QString>

class QFile;

class TLog {
public:
  explicit TLog(const QString& path);
  ~TLog();
  bool Start();
  void Add(const QString& line);

private:
  QFile* file_;
};
