#include "reports/engine/rpExportFilter.h"
#include "core/Exception.h"
#include "reports/engine/rpGlobals.h"

TrpExportFilter::TrpExportFilter(QObject* owner) : QObject(owner) {}

TrpExportFilter::~TrpExportFilter() {
  // The engine may have ended before a filter that outlives it.
  if (registered_ && rpEngineStarted()) rpRemoveExportFilter(this);
  FreeCollectedLines();
}

void TrpExportFilter::FreeCollectedLines() { CollectedLines.clear(); }

TExportFiles& TrpExportFilter::RunFiles() const {
  if (!Files) throw Exception(QStringLiteral("Export nebeží: jeho súbory sa nedajú zapísať."));
  return *Files;
}

bool TrpExportFilter::Register(const QString& description, const QString& mask) {
  registered_ = rpAddExportFilter(this, description, mask);
  return registered_;
}
