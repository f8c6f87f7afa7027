/*
 * A dialog-page control over a lookup combo box, showing four properties besides its base class's.
 * TEXT is the key value, KEYFIELD and LISTFIELD the box's fields, LISTSOURCE the list data set
 * found by name among the dialog form's components of its own report. The base class always sees a
 * written property first and answers a read first when its value is not null. A loaded list source
 * name is applied at once and again in AfterLoad, once later data sets exist.
 */
#include "reports/objects/dialog/rpDBLookupControl.h"
#include "core/DataSource.h"
#include "core/ui/Form.h"
#include "reports/engine/rpDataset.h"
#include "reports/engine/rpRunContext.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/rpValue.h"
#include "reports/objects/dialog/rpDBUtils.h"
#include "reports/objects/dialog/rpLookupComboBox.h"

TrpDBLookupControl::TrpDBLookupControl() : TrpStdControl(new TrpLookupComboBox) {
  SetKind(10, QStringLiteral("DBLookupComboBox"), QStringLiteral("TrpDBLookupControl"));
  SetColor(clWindow);
  // Keeps the position and gives a default size of 145 by 21.
  SetBounds(Left, Top, 145, 21);
  // Made while a template loads or a designer inserts it.
  report_ = rpRun().CurrentReport;
  // Choosing an entry is reported as a click of the control.
  QObject::connect(Box(), &QComboBox::activated, Box(), [this] { ControlClick(); });
}

TrpLookupComboBox* TrpDBLookupControl::Box() const { return static_cast<TrpLookupComboBox*>(Control()); }

void TrpDBLookupControl::BindListSource(const QString& name) {
  // An empty or unknown name leaves no data set, which unbinds the box; a component that is not a
  // data set is refused.
  QObject* found = name.isEmpty() ? nullptr : rpFindComponent(rpDialogForm(), name, report_);
  auto* dataSet = qobject_cast<TDataSet*>(found);
  if (found && !dataSet) throw Exception(QStringLiteral("Komponent %1 nie je dataset.").arg(name));
  Box()->SetListSource(rpFindDataSource(rpDialogForm(), dataSet));
}

void TrpDBLookupControl::WriteProperty(const QString& name, const QVariant& value) {
  TrpStdControl::WriteProperty(name, value);
  // The four names are compared in capitals, so any case matches.
  const QString n = name.toUpper();
  if (n == QLatin1String("TEXT")) {
    Box()->SetKeyValue(value);
  } else if (n == QLatin1String("KEYFIELD")) {
    Box()->KeyField = rpValueToText(value);
    // The box's entries are filled again after each field change.
    Box()->Refill();
  } else if (n == QLatin1String("LISTFIELD")) {
    Box()->ListField = rpValueToText(value);
    Box()->Refill();
  } else if (n == QLatin1String("LISTSOURCE")) {
    BindListSource(rpValueToText(value));
  }
}

QVariant TrpDBLookupControl::ReadProperty(const QString& name) {
  const QVariant inherited = TrpStdControl::ReadProperty(name);
  if (!rpIsNull(inherited)) return inherited;
  const QString n = name.toUpper();
  if (n == QLatin1String("TEXT")) return Box()->KeyValue();
  if (n == QLatin1String("KEYFIELD")) return Box()->KeyField;
  if (n == QLatin1String("LISTFIELD")) return Box()->ListField;
  // The name as seen from the dialog form: plain for its own components, owner "." name otherwise.
  if (n == QLatin1String("LISTSOURCE")) return rpDataSetNameOf(rpDialogForm(), Box()->ListSource());
  return inherited;
}

void TrpDBLookupControl::ListProperties() {
  TrpStdControl::ListProperties();
  QStringList fields;
  if (TDataSource* source = Box()->ListSource()) rpGetFieldNames(source->DataSet(), fields);
  // The same names serve as both shown choices and values.
  const QVariant values = QVariantList(fields.begin(), fields.end());
  AddEnumPropertyRec(QStringLiteral("KeyField"), fields.join(QLatin1Char(';')), values);
  AddEnumPropertyRec(QStringLiteral("ListField"), fields.join(QLatin1Char(';')), values);
  const QStringList sets = rpComponentNames(rpDialogForm(), TDataSet::staticMetaObject, report_);
  AddEnumPropertyRec(QStringLiteral("ListSource"), sets.join(QLatin1Char(';')), QVariantList(sets.begin(), sets.end()));
  AddPropertyRec(QStringLiteral("Text"), 0);
}

void TrpDBLookupControl::AfterLoad() {
  // A list data set later in the template exists by now.
  WriteProperty(QStringLiteral("ListSource"), ListSourceName);
  TrpStdControl::AfterLoad();
}

void TrpDBLookupControl::LoadFromStream(TBinaryReader& stream) {
  TrpStdControl::LoadFromStream(stream);
  ListSourceName = rpReadReportString(stream);
  // The name is also kept in ListSourceName, since its data set may load only after this control.
  // The three strings are read in the order SaveToStream writes them.
  WriteProperty(QStringLiteral("ListSource"), ListSourceName);
  WriteProperty(QStringLiteral("KeyField"), rpReadReportString(stream));
  WriteProperty(QStringLiteral("ListField"), rpReadReportString(stream));
}

void TrpDBLookupControl::SaveToStream(TBinaryWriter& stream) {
  TrpStdControl::SaveToStream(stream);
  // Writes the name of the data set actually bound, not ListSourceName.
  rpWriteString(stream, rpValueToText(ReadProperty(QStringLiteral("LISTSOURCE"))));
  rpWriteString(stream, Box()->KeyField);
  rpWriteString(stream, Box()->ListField);
}
