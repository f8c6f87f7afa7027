/*
 * Shows refusal texts in the engine's error box once each, queued behind the current event when an
 * application object exists, and runs handler work so that an Exception it raises is told rather
 * than let out.
 */
#include "reports/engine/rpRefusal.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpUtils.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>

namespace {

void ShowInErrorBox(const QString& text) {
  // Before the engine starts, or with no ErrorBox installed, the text is dropped.
  if (!rpEngineStarted()) return;
  const TrpGlobals& g = rpGlobals();
  if (g.ErrorBox) g.ErrorBox(text, rpLoadStr(55206));
}

} // namespace

void TrpRefusalNotice::Tell(const QString& text) {
  if (text.isEmpty() || told_.contains(text)) return;
  told_.insert(text);
  if (QCoreApplication* application = QCoreApplication::instance())
    QTimer::singleShot(0, application, [text] { ShowInErrorBox(text); });
  else
    ShowInErrorBox(text);
}

bool TrpRefusalNotice::Run(const std::function<void()>& work, const std::function<QString(const Exception&)>& wording) {
  try {
    work();
  } catch (const Exception& error) {
    Tell(wording ? wording(error) : error.Message());
    return false;
  }
  Forget();
  return true;
}
