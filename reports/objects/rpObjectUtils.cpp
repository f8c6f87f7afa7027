/*
 * Writes the "DataSet" and "DataField" attributes into `element` for a field reference resolved
 * against the current report, and writes nothing when the reference yields no data set or an empty
 * field name.
 */
#include "reports/objects/rpObjectUtils.h"
#include "core/DataSet.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/rpView.h"

void rpXmlDataFieldAttributes(QString& element, const QString& reference) {
  TDataSet* dataSet = nullptr;
  QString field;
  rpGetDataSetAndField(rpRun().CurrentReport, reference, dataSet, field);
  if (!dataSet || field.isEmpty()) return;
  // A data set with no parent gives an empty owner, so the value then starts with the dot.
  const QString owner = dataSet->parent() ? dataSet->parent()->objectName() : QString();
  rpXmlAttribute(element, QStringLiteral("DataSet"), owner + QLatin1Char('.') + dataSet->objectName());
  rpXmlAttribute(element, QStringLiteral("DataField"), field);
}
