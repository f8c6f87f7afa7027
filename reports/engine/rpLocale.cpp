/*
 * Supplies the engine's texts by number from tables of lines, each a number, a tab and the text.
 * The built-in table is read from the program's resources when the locale is made. A library file,
 * once loaded, replaces that table as a whole, and an OnLocalize hook, when set, is asked before
 * either table. One TrpLocale lives behind a function-local pointer: rpGetLocale makes it on first
 * use, and rpFreeLocale destroys it so that the next call builds a fresh one.
 */
#include "reports/engine/rpLocale.h"
#include "core/TextFileEncoding.h"
#include <QtCore/QFile>
#include <memory>

// Q_INIT_RESOURCE cannot be used inside a namespace, so the rpStrings resource is registered from
// this file-level function before any ":/" path is read.
static void InitEngineResources() { Q_INIT_RESOURCE(rpStrings); }

namespace {

constexpr int kMaxStringLength = 1023;

// Returns nullopt only when the file cannot be opened. A line is skipped when it has no tab,
// starts with a tab, or has no number before the tab. A repeated number keeps its last text, and
// carriage returns are removed from the text.
std::optional<QHash<int, QString>> ReadTable(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QHash<int, QString> table;
  // A string library may come from an editor in either encoding.
  for (const QString& line : DecodeTextFile(file.readAll()).Text.split(QLatin1Char('\n'))) {
    const qsizetype tab = line.indexOf(QLatin1Char('\t'));
    bool ok = false;
    const int id = line.left(tab).toInt(&ok);
    if (tab > 0 && ok) table.insert(id, line.mid(tab + 1).remove(QLatin1Char('\r')));
  }
  return table;
}

std::unique_ptr<TrpLocale>& LocaleInstance() {
  static std::unique_ptr<TrpLocale> locale;
  return locale;
}

} // namespace

TrpLocale::TrpLocale() {
  InitEngineResources();
  program_ = ReadTable(QStringLiteral(":/reports/engine/rpStrings.txt")).value_or(QHash<int, QString>());
}

// A hook that returns an empty text falls through to the tables. A loaded library hides the
// built-in table completely, so a number missing from the library gives an empty string. Every
// text is cut to 1023 characters.
QString TrpLocale::LoadString(int id) const {
  if (OnLocalize) {
    const QString text = OnLocalize(id);
    if (!text.isEmpty()) return text;
  }
  const QHash<int, QString>& table = library_ ? *library_ : program_;
  return table.value(id).left(kMaxStringLength);
}

QImage TrpLocale::LoadBitmapResource(const QString& name) const {
  return QImage(QStringLiteral(":/reports/engine/bitmaps/") + name + QStringLiteral(".png"));
}

bool TrpLocale::LoadResourceLibrary(const QString& fileName) {
  // A failed load resets library_ to nullopt, so the built-in table is used again.
  library_ = ReadTable(fileName);
  return library_.has_value();
}

TrpLocale& rpGetLocale() {
  auto& locale = LocaleInstance();
  if (!locale) locale = std::make_unique<TrpLocale>();
  return *locale;
}

void rpFreeLocale() { LocaleInstance().reset(); }
