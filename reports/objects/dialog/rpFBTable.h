#pragma once
#include "reports/engine/rpRefusal.h"
#include "reports/objects/dialog/rpFBDataset.h"

class TIBDatabase;
class TIBTable;

// The report's own table: table name, filter, index order and, with a master
// source, the rows whose index fields equal the master fields of the
// master's current row.
class TrpFBTable : public TrpFBDataset {
public:
  TrpFBTable();

  void WriteProperty(const QString& name, const QVariant& value) override;
  QVariant ReadProperty(const QString& name) override;
  void ListProperties() override;
  void AfterLoad() override;
  void LoadFromStream(TBinaryReader& stream) override;
  void SaveToStream(TBinaryWriter& stream) override;
  void WriteXmlElement(QString& element) override;

  TIBTable* Table() const;
  // The link editor over the master source's data set; nothing without one.
  void EditMasterFields();

private:
  // The tables of the database, connected when it is not. The inspector
  // lists them at every click on the table: a database that cannot be
  // connected is told once and not asked again until another database, or
  // another name or parameters of it, is chosen; none are offered meanwhile.
  QStringList TableChoices(TIBDatabase& database);

  TrpRefusalNotice refusal_;
  QString refusedDatabase_;
};
