#include "db/RestoreNote.h"
#include <QtCore/QStringList>
#include <utility>

namespace {

const QString databaseKey = QStringLiteral("database="), fileKey = QStringLiteral("file="),
              phaseKey = QStringLiteral("phase="), closingLine = QStringLiteral("end");

const std::pair<TRestoreNote::TPhase, QString> phaseNames[] = {
    {TRestoreNote::TPhase::Closed, QStringLiteral("closed")},
    {TRestoreNote::TPhase::Replacing, QStringLiteral("replacing")},
    {TRestoreNote::TPhase::Restored, QStringLiteral("restored")},
};

// The value of a line that starts with `key`, or a null string.
QString Value(const QString& line, const QString& key) {
  return line.startsWith(key) ? line.mid(key.size()) : QString();
}

} // namespace

TRestoreNote::TRestoreNote(QString database, QString file, TPhase phase)
    : database_(std::move(database)), file_(std::move(file)), phase_(phase) {}

QByteArray TRestoreNote::Text() const {
  QString phase;
  for (const auto& [known, name] : phaseNames)
    if (known == phase_) phase = name;
  return (databaseKey + database_ + QLatin1Char('\n') + fileKey + file_ + QLatin1Char('\n') + phaseKey + phase +
          QLatin1Char('\n') + closingLine + QLatin1Char('\n'))
      .toUtf8();
}

TRestoreNote TRestoreNote::Parse(const QByteArray& text) {
  TRestoreNote note;
  // A line counts only with its line end: a cut one may be any prefix of
  // it. Nothing may follow the closing line.
  const QString decoded = QString::fromUtf8(text);
  // Bytes that are no UTF-8 were never written by the program.
  if (decoded.toUtf8() != text) return note;
  const QStringList lines = decoded.split(QLatin1Char('\n'));
  if (lines.size() > 1) note.database_ = Value(lines[0], databaseKey);
  if (lines.size() != 5 || note.database_.isEmpty() || lines[3] != closingLine || !lines[4].isEmpty()) return note;
  const QString file = Value(lines[1], fileKey), phase = Value(lines[2], phaseKey);
  if (file.isEmpty()) return note;
  note.file_ = file;
  for (const auto& [known, name] : phaseNames)
    if (phase == name) note.phase_ = known;
  return note;
}
