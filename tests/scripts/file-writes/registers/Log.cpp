// Makes the log's file and writes to it; LogStart.cpp opens it.
#include "registers/Log.h"
#include <QtCore/QFile>
#include <QtCore/QTextStream>

TLog::TLog(const QString& path) : file_(new QFile(path)) {}

TLog::~TLog() { delete file_; }

void TLog::Add(const QString& line) { QTextStream(file_) << line; }
