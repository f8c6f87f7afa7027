/*
 * Base of export filters, plus the question asked before an export touches other files. Register
 * records whether the engine took the filter, so only a registered filter removes itself on
 * destruction. rpMayChangeEarlierFiles lists existing files the export replaces besides its target
 * and older ones it removes, and returns whether the user says yes.
 */
#include "reports/engine/rpExportFilter.h"
#include "core/Exception.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpUtils.h"
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

TrpExportFilter::TrpExportFilter(QObject* owner) : QObject(owner) {}

TrpExportFilter::~TrpExportFilter() {
  // The engine may have ended before a filter that outlives it.
  if (registered_ && rpEngineStarted()) rpRemoveExportFilter(this);
  FreeCollectedLines();
}

void TrpExportFilter::FreeCollectedLines() { CollectedLines.clear(); }

// Raises Exception while Files is null, so a filter never writes through a missing file set.
TExportFiles& TrpExportFilter::RunFiles() const {
  if (!Files) throw Exception(QStringLiteral("Export nebeží: jeho súbory sa nedajú zapísať."));
  return *Files;
}

bool TrpExportFilter::Register(const QString& description, const QString& mask) {
  registered_ = rpAddExportFilter(this, description, mask);
  return registered_;
}

namespace {

constexpr int kYesNoQuestionNoFirst = 4 | 32 | 0x100; // mb_YesNo | mb_IconQuestion | mb_DefButton2
constexpr int kAnswerYes = 6;
// The names a question shows of a list; the rest are counted.
constexpr qsizetype kNamesShown = 8;

// The files as the user finds them beside the target: by their path from
// its folder, else whole.
QString ShownList(const QDir& folder, const QStringList& files) {
  QStringList lines;
  // At most kNamesShown names appear; for example 11 files give 8 lines and more = 3, so the
  // Slovak form for two to four is used, while 12 more would take the form for five and up.
  for (qsizetype i = 0; i < files.size() && i < kNamesShown; ++i) {
    const QString relative = folder.relativeFilePath(files[i]);
    // A relative path starting with "../" leaves the target's folder, so the full path is shown
    // instead.
    lines.append(QStringLiteral("  ") +
                 QDir::toNativeSeparators(relative.startsWith(QStringLiteral("../")) ? files[i] : relative));
  }
  const qsizetype more = files.size() - lines.size();
  if (more == 1)
    lines.append(QStringLiteral("  a ešte jeden súbor"));
  else if (more > 1 && more < 5)
    lines.append(QStringLiteral("  a ďalšie %1 súbory").arg(more));
  else if (more >= 5)
    lines.append(QStringLiteral("  a ďalších %1 súborov").arg(more));
  return lines.join(QLatin1Char('\n'));
}

} // namespace

bool rpMayChangeEarlierFiles(const QString& target, const QStringList& replaced, const QStringList& removed) {
  const QString whole = QFileInfo(target).absoluteFilePath();
  QStringList others;
  // Compared by absolute path so the target itself, which the user chose, is never listed.
  for (const QString& file : replaced)
    if (QFileInfo(file).absoluteFilePath() != whole) others.append(file);
  // Nothing beyond the target changes, so no question is asked.
  if (others.isEmpty() && removed.isEmpty()) return true;
  const QDir folder = QFileInfo(target).absoluteDir();
  QStringList parts;
  const QString name = QFileInfo(target).fileName();
  if (!others.isEmpty())
    parts.append(QStringLiteral("Export do súboru %1 nahradí aj tieto súbory, ktoré už existujú:\n%2")
                     .arg(name, ShownList(folder, others)));
  if (!removed.isEmpty())
    parts.append(
        (others.isEmpty() ? QStringLiteral("Export do súboru %1 odstráni").arg(name) : QStringLiteral("Odstráni aj")) +
        QStringLiteral(" tieto súbory staršieho exportu:\n%1").arg(ShownList(folder, removed)));
  parts.append(QStringLiteral("Chcete pokračovať?"));
  const TrpGlobals& g = rpGlobals();
  // No one to ask: nothing of the user's goes.
  return g.MessageBox &&
         g.MessageBox(parts.join(QStringLiteral("\n\n")), rpLoadStr(55006), kYesNoQuestionNoFirst) == kAnswerYes;
}
