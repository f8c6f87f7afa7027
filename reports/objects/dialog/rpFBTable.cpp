/*
 * Implements the report's table component on the shared data-set wrapper, adding table name,
 * index, master field and master source properties that map directly onto the wrapped TIBTable.
 * The inspector's choice lists come from the live database: index names and fields when a table is
 * named, and table names through TableChoices, which remembers a database that refused to connect.
 * The database and master source are kept by name and applied again in AfterLoad; the binary
 * record and XML element carry the rest directly.
 */
#include "reports/objects/dialog/rpFBTable.h"
#include "core/DataSource.h"
#include "core/ui/Form.h"
#include "db/IBMetadata.h"
#include "db/IBTable.h"
#include "reports/engine/rpReportDesigner.h"
#include "reports/engine/rpStream.h"
#include "reports/engine/rpValue.h"
#include "reports/engine/ui/rpWindowControl.h"
#include "reports/objects/dialog/rpDBUtils.h"
#include "reports/objects/dialog/rpDialogEditors.h"
#include "reports/objects/dialog/rpFBDatabase.h"

TrpFBTable::TrpFBTable() : TrpFBDataset(new TIBTable) {
  SetKind(10, QStringLiteral("Table"), QStringLiteral("TrpFBTable"));
  IconBitmap = rpDialogIcon("RP_FBTABLE");
}

// The static cast holds because the constructor hands the base a TIBTable.
TIBTable* TrpFBTable::Table() const { return static_cast<TIBTable*>(WrappedDataSet()); }

void TrpFBTable::WriteProperty(const QString& name, const QVariant& value) {
  TrpFBDataset::WriteProperty(name, value);
  const QString n = name.toUpper();
  // The base handles the common names first. MasterSource resolves a data set name on the dialog
  // form to that data set's data source.
  if (n == QLatin1String("INDEXNAME"))
    Table()->SetIndexName(rpValueToText(value));
  else if (n == QLatin1String("INDEXFIELDNAMES"))
    Table()->SetIndexFieldNames(rpValueToText(value));
  else if (n == QLatin1String("TABLENAME"))
    Table()->SetTableName(rpValueToText(value));
  else if (n == QLatin1String("MASTERFIELDS"))
    Table()->SetMasterFields(rpValueToText(value));
  else if (n == QLatin1String("MASTERSOURCE"))
    Table()->SetMasterSource(rpFindDataSource(rpDialogForm(), DataSetNamed(rpValueToText(value))));
}

QVariant TrpFBTable::ReadProperty(const QString& name) {
  const QVariant inherited = TrpFBDataset::ReadProperty(name);
  if (!rpIsNull(inherited)) return inherited;
  const QString n = name.toUpper();
  if (n == QLatin1String("INDEXNAME")) return Table()->IndexName();
  if (n == QLatin1String("INDEXFIELDNAMES")) return Table()->IndexFieldNames();
  if (n == QLatin1String("TABLENAME")) return Table()->TableName();
  if (n == QLatin1String("MASTERFIELDS")) return Table()->MasterFields();
  if (n == QLatin1String("MASTERSOURCE")) return rpDataSetNameOf(rpDialogForm(), Table()->MasterSource());
  return inherited;
}

namespace {

// Names as an enumerated property's names and values.
void AddNameChoice(TrpObject& object, const QString& property, const QStringList& names) {
  object.AddEnumPropertyRec(property, names.join(QLatin1Char(';')), QVariant(QVariantList(names.begin(), names.end())));
}

} // namespace

void TrpFBTable::ListProperties() {
  TrpFBDataset::ListProperties();
  TIBTable& table = *Table();
  QStringList indexes, indexFields, tables;
  // Without a table name there is nothing to ask the database, and a failure while reading the
  // index definitions leaves the index choices empty.
  if (!table.TableName().isEmpty()) {
    try {
      for (const TIBIndexDef& index : table.IndexDefs())
        indexes.append(index.Name);
      indexFields = table.IndexFields();
    } catch (const Exception&) {
      // No choices while the database cannot say.
    }
  }
  AddNameChoice(*this, QStringLiteral("IndexName"), indexes);
  AddNameChoice(*this, QStringLiteral("IndexFieldNames"), indexFields);
  AddPropertyRec(QStringLiteral("MasterFields"), ptEditor | ptSingleOnly, [this] { EditMasterFields(); });
  AddNameChoice(*this, QStringLiteral("MasterSource"),
                rpComponentNames(rpDialogForm(), TDataSet::staticMetaObject, Report(), &table));
  // Table names are offered only when a database is set.
  if (TIBDatabase* database = table.Database()) tables = TableChoices(*database);
  AddNameChoice(*this, QStringLiteral("TableName"), tables);
}

QStringList TrpFBTable::TableChoices(TIBDatabase& database) {
  // The key joins the database object's address, its name and its parameters. Choosing another
  // component, another path or other parameters therefore asks again.
  const QString asked = QStringLiteral("%1\n%2\n%3")
                            .arg(quintptr(&database))
                            .arg(database.DatabaseName(), database.Params().join(QLatin1Char('\n')));
  // A connected database is always asked, even when it refused before.
  if (!database.Connected() && asked == refusedDatabase_) return {};
  QStringList tables;
  // Failures are reported through refusal_ with a message built from the database name, and the
  // returned flag says whether the listing went through.
  const bool listed = refusal_.Run(
      [&] {
        // A template's own connection opens only with the user's word; without it there are no names.
        if (auto* own = dynamic_cast<TrpTemplateConnection*>(&database)) {
          if (!own->Component().ConnectAgreed()) return;
        } else if (!database.Connected()) {
          database.Open();
        }
        tables = IBTableNames(database);
      },
      [&](const Exception& error) { return rpDatabaseRefusalText(database.DatabaseName(), error); });
  // Success forgets any remembered refusal, and a failure remembers this key. The next click on
  // the same unconnected database then returns nothing without trying to connect.
  refusedDatabase_ = listed ? QString() : asked;
  return tables;
}

void TrpFBTable::AfterLoad() { AfterLoadWithMaster(QStringLiteral("MasterSource")); }

// The order matches SaveToStream field by field. The database and master source are kept by name
// for AfterLoad, and the filter goes through WriteProperty; the other values are set directly.
void TrpFBTable::LoadFromStream(TBinaryReader& stream) {
  TrpFBDataset::LoadFromStream(stream);
  StoredValues.Clear();
  TIBTable& table = *Table();
  StoreAndWrite(QStringLiteral("DataBase"), rpReadReportString(stream));
  table.SetTableName(rpReadReportString(stream));
  WriteProperty(QStringLiteral("Filter"), rpReadReportString(stream));
  table.SetIndexName(rpReadReportString(stream));
  table.SetIndexFieldNames(rpReadReportString(stream));
  table.SetMasterFields(rpReadReportString(stream));
  StoreAndWrite(QStringLiteral("MasterSource"), rpReadReportString(stream));
  StoredActive = rpReadBoolean(stream); // opened by a build, not by loading
  ReadFields(stream);
}

void TrpFBTable::SaveToStream(TBinaryWriter& stream) {
  TrpFBDataset::SaveToStream(stream);
  TIBTable& table = *Table();
  // The database and master source are written as names so that loading can resolve them again.
  rpWriteString(stream, rpValueToText(ReadProperty(QStringLiteral("DATABASE"))));
  rpWriteString(stream, table.TableName());
  rpWriteString(stream, table.Filter());
  rpWriteString(stream, table.IndexName());
  rpWriteString(stream, table.IndexFieldNames());
  rpWriteString(stream, table.MasterFields());
  rpWriteString(stream, rpValueToText(ReadProperty(QStringLiteral("MASTERSOURCE"))));
  rpWriteBoolean(stream, StoredActive);
  WriteFields(stream);
}

void TrpFBTable::WriteXmlElement(QString& element) {
  TrpFBDataset::WriteXmlElement(element);
  TIBTable& table = *Table();
  rpXmlAttribute(element, QStringLiteral("IndexName"), table.IndexName());
  rpXmlAttribute(element, QStringLiteral("TableName"), table.TableName());
  // Master and MasterFields are written only when there is a master source, and the master name
  // gets a "db" prefix.
  if (!table.MasterSource()) return;
  rpXmlAttribute(element, QStringLiteral("Master"),
                 QStringLiteral("db") + rpValueToText(ReadProperty(QStringLiteral("MASTERSOURCE"))));
  rpXmlAttribute(element, QStringLiteral("MasterFields"), table.MasterFields());
}

void TrpFBTable::EditMasterFields() {
  // Nothing happens unless a data set with the stored master name is found.
  TDataSet* master = DataSetNamed(rpValueToText(ReadProperty(QStringLiteral("MASTERSOURCE"))));
  if (!master) return;
  try {
    // The link editor lists the table's indexes; a connection the user refuses shows nothing.
    if (!DatabaseAgreed()) return;
  } catch (const Exception& error) {
    // A database that cannot be connected is shown to the user instead of propagating out of the
    // inspector.
    rpShowDataEditorError(error);
    return;
  }
  if (rpEditMasterFields(*master, *Table()))
    if (TrpReportDesigner* designer = rpCurrentDesigner()) designer->SetModified(true);
}
