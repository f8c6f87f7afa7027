#include "reports/objects/dialog/rpFBDataset.h"
#include "core/DataSource.h"
#include "core/ui/Form.h"
#include "db/IBDatabase.h"
#include "db/IBQuery.h"
#include "reports/engine/rpDBDataSet.h"
#include "reports/engine/rpReportDesigner.h"
#include "reports/engine/rpRunContext.h"
#include "reports/engine/rpStream.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/rpValue.h"
#include "reports/engine/rpXmlWriter.h"
#include "reports/engine/ui/rpWindowControl.h"
#include "reports/objects/dialog/rpDBUtils.h"
#include "reports/objects/dialog/rpDialogEditors.h"
#include "reports/objects/dialog/rpFBDatabase.h"

namespace {

// The report data set bands walk: a data set whose database the user did not
// let connect walks as one without rows, so the report shows what it can.
class TrpFBReportDataSet : public TrpDBDataSet {
public:
  using TrpDBDataSet::TrpDBDataSet;
  void Init() override {
    declined_ = false;
    try {
      TrpDBDataSet::Init();
    } catch (const ErpConnectionDeclined&) {
      declined_ = true;
    }
  }
  void First() override {
    if (!declined_) TrpDBDataSet::First();
  }
  void Next() override {
    if (!declined_) TrpDBDataSet::Next();
  }
  bool Eof() override { return declined_ || TrpDBDataSet::Eof(); }

private:
  bool declined_ = false;
};

} // namespace

TrpFBDataset::TrpFBDataset(TIBQuery* dataSet) : dataSet_(dataSet) {
  Flags |= 0x4000;
  // Made while a template loads or a designer inserts it: the report it belongs to.
  report_ = rpRun().CurrentReport;
  dataSet_->setParent(rpDialogForm());
  dataSet_->BeforeOpen = [this] {
    if (!DatabaseAgreed())
      throw ErpConnectionDeclined(
          QStringLiteral("Pripojenie k databáze %1 nebolo povolené.").arg(dataSet_->Database()->DatabaseName()));
    BeforeOpening();
  };
  linkSource_ = new TDataSource(rpDialogForm());
  linkSource_->SetDataSet(dataSet_);
  reportDataSet_ = new TrpFBReportDataSet(rpDialogForm());
  reportDataSet_->SetDataSource(linkSource_);
  for (QObject* component :
       {static_cast<QObject*>(dataSet_), static_cast<QObject*>(linkSource_), static_cast<QObject*>(reportDataSet_)})
    rpSetComponentReport(component, report_);
}

TrpFBDataset::~TrpFBDataset() {
  delete reportDataSet_.data();
  delete linkSource_.data();
  delete dataSet_.data();
}

QObject* TrpFBDataset::WrappedComponent() const { return dataSet_; }

void TrpFBDataset::ComponentRenamed() {
  dataSet_->setObjectName(Name);
  linkSource_->setObjectName(QLatin1Char('S') + Name);
  reportDataSet_->setObjectName(QLatin1Char('_') + Name);
}

TDataSet* TrpFBDataset::DataSetNamed(const QString& name) const {
  if (name.isEmpty()) return nullptr;
  QObject* found = rpFindComponent(rpDialogForm(), name, report_);
  if (!found) return nullptr;
  auto* dataSet = qobject_cast<TDataSet*>(found);
  if (!dataSet) throw Exception(QStringLiteral("Komponent %1 nie je dataset.").arg(name));
  return dataSet;
}

TIBDatabase* TrpFBDataset::DatabaseNamed(const QString& name) const {
  // Another report's component of the name is never found: its connection
  // is the one that report's template was allowed, not this one's.
  QObject* found = name.isEmpty() ? nullptr : rpFindComponent(rpDialogForm(), name, report_);
  auto* database = qobject_cast<TIBDatabase*>(found);
  if (found && !database) throw Exception(QStringLiteral("Komponent %1 nie je databáza.").arg(name));
  return database;
}

void TrpFBDataset::WriteProperty(const QString& name, const QVariant& value) {
  TrpNonVisualControl::WriteProperty(name, value);
  const QString n = name.toUpper();
  if (n == QLatin1String("ACTIVE")) {
    StoredActive = rpValueToInteger(value) != 0;
    if (StoredActive)
      OpenAgreed();
    else
      dataSet_->Close();
  } else if (n == QLatin1String("DATABASE")) {
    TIBDatabase* database = DatabaseNamed(rpValueToText(value));
    dataSet_->Close();
    dataSet_->SetDatabase(database);
  } else if (n == QLatin1String("FILTER")) {
    const QString filter = rpValueToText(value);
    dataSet_->SetFilter(filter);
    dataSet_->SetFiltered(!filter.trimmed().isEmpty());
  }
}

QVariant TrpFBDataset::ReadProperty(const QString& name) {
  const QVariant inherited = TrpNonVisualControl::ReadProperty(name);
  if (!rpIsNull(inherited)) return inherited;
  const QString n = name.toUpper();
  // A build's scripts ask whether the data set is open; the designer shows what the template asks.
  if (n == QLatin1String("ACTIVE")) return BuildRun() ? dataSet_->Active() : StoredActive;
  if (n == QLatin1String("DATABASE")) return rpDatabaseNameOf(rpDialogForm(), dataSet_->Database());
  if (n == QLatin1String("FILTER")) return dataSet_->Filter();
  if (n == QLatin1String("EOF")) return dataSet_->Eof();
  if (n == QLatin1String("RECORDCOUNT")) return rpIntegerValue(dataSet_->RecordCount());
  if (n == QLatin1String("FIELDCOUNT")) return rpIntegerValue(dataSet_->FieldCount());
  if (n == QLatin1String("ISEMPTY")) return dataSet_->IsEmpty();
  return inherited;
}

QVariant TrpFBDataset::CallMethod(TrpRunContext& run, const QString& name, const QVariant& a1, const QVariant& a2,
                                  const QVariant& a3) {
  QVariant result = TrpNonVisualControl::CallMethod(run, name, a1, a2, a3);
  if (!rpIsNull(result)) return result;
  const QString n = name.toUpper();
  if (n == QLatin1String("GETINDEXPROPERTY") &&
      a1.toString().compare(QLatin1String("FIELDS"), Qt::CaseInsensitive) == 0)
    return dataSet_->FieldByName(rpValueToText(a2)).AsVariant();
  if (n == QLatin1String("OPEN"))
    OpenAgreed();
  else if (n == QLatin1String("CLOSE"))
    dataSet_->Close();
  else if (n == QLatin1String("NEXT"))
    dataSet_->Next();
  else if (n == QLatin1String("PRIOR"))
    dataSet_->Prior();
  else if (n == QLatin1String("FIRST"))
    dataSet_->First();
  else if (n == QLatin1String("LAST"))
    dataSet_->Last();
  // "FETCHALL" needs nothing: an open data set holds all its rows.
  return result;
}

void TrpFBDataset::ListProperties() {
  TrpNonVisualControl::ListProperties();
  AddPropertyRec(QStringLiteral("Active"), ptBoolean);
  const QStringList databases = rpComponentNames(rpDialogForm(), TIBDatabase::staticMetaObject, report_);
  AddEnumPropertyRec(QStringLiteral("Database"), databases.join(QLatin1Char(';')),
                     QVariant(QVariantList(databases.begin(), databases.end())));
  AddPropertyRec(QStringLiteral("Fields"), ptEditor | ptSingleOnly, [this] { EditFields(); });
  for (const char* n : {"FieldCount", "EOF", "RecordCount", "IsEmpty"})
    AddPropertyRec(QLatin1String(n), 0);
  AddPropertyRec(QStringLiteral("Filter"), ptText);
}

void TrpFBDataset::ApplyStored(const QString& name) {
  const QVariant stored = StoredValues.GetVariable(name);
  if (!stored.isNull()) WriteProperty(name, stored);
}

bool TrpFBDataset::DatabaseAgreed() {
  auto* own = dynamic_cast<TrpTemplateConnection*>(dataSet_->Database());
  return !own || own->Component().ConnectAgreed();
}

void TrpFBDataset::OpenAgreed() {
  try {
    dataSet_->Open();
  } catch (const ErpConnectionDeclined&) {
    // The user's answer: the data set stays closed.
  }
}

void TrpFBDataset::BuildStarting() {
  if (!StoredActive || dataSet_->Active()) return;
  try {
    OpenAgreed();
  } catch (const Exception&) {
    // A band or script that walks it opens it again and reports why it cannot.
  }
}

void TrpFBDataset::StoreAndWrite(const QString& name, const QString& value) {
  StoredValues.SetVariable(name, value);
  try {
    WriteProperty(name, value);
  } catch (const Exception&) {
    // Bound again once the whole report is loaded.
  }
}

void TrpFBDataset::AfterLoadWithMaster(const QString& masterProperty) {
  try {
    ApplyStored(masterProperty);
  } catch (const Exception&) {
    // The data set then has no master.
  }
  TrpFBDataset::AfterLoad();
}

void TrpFBDataset::AfterLoad() {
  try {
    ApplyStored(QStringLiteral("DataBase"));
    for (int i = 0; i < StoredValues.GetCount(); ++i) {
      const QString name = StoredValues.GetName(i);
      if (!name.startsWith(QLatin1Char('.'))) continue;
      if (TIBPersistentField* field = dataSet_->FindPersistentField(name.mid(1)))
        field->LookupDataSet = DataSetNamed(rpValueToText(StoredValues.GetValue(i)));
    }
  } catch (const Exception&) {
    // Whatever cannot be bound leaves the data set closed; the template stays as it was.
  }
  TrpNonVisualControl::AfterLoad();
}

void TrpFBDataset::WriteXmlElement(QString& element) {
  TrpNonVisualControl::WriteXmlElement(element);
  if (dataSet_->Database()) rpXmlAttribute(element, QStringLiteral("Database"), dataSet_->Database()->objectName());
  rpXmlAttribute(element, QStringLiteral("Filter"), dataSet_->Filter());
}

void TrpFBDataset::EditFields() {
  try {
    // The editor lists what the database answers; a connection the user refuses shows nothing.
    if (!DatabaseAgreed()) return;
  } catch (const Exception& error) {
    rpShowDataEditorError(error);
    return;
  }
  const bool wasActive = dataSet_->Active();
  dataSet_->Close();
  rpEditFields(*dataSet_);
  if (TrpReportDesigner* designer = rpCurrentDesigner()) designer->SetModified(true);
  if (!wasActive) return;
  try {
    dataSet_->Open();
  } catch (const Exception& error) {
    // Fields the result cannot fill: the data set stays closed, the fields as the user made them.
    rpShowDataEditorError(error);
  }
}

void TrpFBDataset::WriteFields(TBinaryWriter& stream) {
  // Written as they are: closing and opening again would run the statement at every save.
  const QList<TIBPersistentField>& fields = dataSet_->PersistentFields();
  rpWriteCheckedWord(stream, fields.size(), QStringLiteral("Počet polí"));
  for (const TIBPersistentField& field : fields) {
    rpWriteCheckedByte(stream, int(field.DataType), QStringLiteral("Typ poľa „%1“").arg(field.FieldName));
    rpWriteString(stream, field.FieldName);
    rpWriteBoolean(stream, field.Lookup);
    rpWriteCheckedWord(stream, field.Size, QStringLiteral("Dĺžka poľa „%1“").arg(field.FieldName));
    if (!field.Lookup) continue;
    rpWriteString(stream, field.KeyFields);
    rpWriteString(stream, rpComponentNameOf(dataSet_->parent(), field.LookupDataSet));
    rpWriteString(stream, field.LookupKeyFields);
    rpWriteString(stream, field.LookupResultField);
  }
}

void TrpFBDataset::ReadFields(TBinaryReader& stream) {
  dataSet_->ClearPersistentFields();
  const int count = rpReadWord(stream);
  for (int i = 0; i < count; ++i) {
    TIBPersistentField field;
    field.DataType = IBFieldTypeFromCode(rpReadByte(stream));
    field.FieldName = rpReadReportString(stream);
    field.Lookup = rpReadBoolean(stream);
    field.Size = rpReadWord(stream);
    if (field.Lookup) {
      field.KeyFields = rpReadReportString(stream);
      const QString lookupName = rpReadReportString(stream);
      StoredValues.SetVariable(QLatin1Char('.') + field.FieldName, lookupName);
      try {
        field.LookupDataSet = lookupName.isEmpty() ? nullptr : DataSetNamed(lookupName);
      } catch (const Exception&) {
        // Bound again once the whole report is loaded.
      }
      field.LookupKeyFields = rpReadReportString(stream);
      field.LookupResultField = rpReadReportString(stream);
    }
    dataSet_->AddPersistentField(field);
  }
}
