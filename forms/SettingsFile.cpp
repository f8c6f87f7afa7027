/*
 * Wraps a TIniFile so that every read and write goes to the one section "Settings", and derives
 * the settings file's path from the program's own path.
 */
#include "forms/SettingsFile.h"
#include "forms/AppContext.h"
#include <QtCore/QFileInfo>

namespace {
const QString kSection = QStringLiteral("Settings");
}

TSettingsFile::TSettingsFile(const QString& fileName) : file_(fileName) {}

QString TSettingsFile::ReadString(const QString& key) const { return file_.ReadString(kSection, key); }

bool TSettingsFile::ReadBool(const QString& key) const { return file_.ReadBool(kSection, key); }

void TSettingsFile::WriteString(const QString& key, const QString& value) { file_.WriteString(kSection, key, value); }

void TSettingsFile::WriteBool(const QString& key, bool value) { file_.WriteBool(kSection, key, value); }

QString SettingsFilePath() {
  const QFileInfo program(ProgramFilePath());
  // completeBaseName drops only the last suffix, so a program at /opt/x/app.bin maps to
  // /opt/x/app.ini and one named a.b.exe to a.b.ini.
  return program.path() + QLatin1Char('/') + program.completeBaseName() + QStringLiteral(".ini");
}
