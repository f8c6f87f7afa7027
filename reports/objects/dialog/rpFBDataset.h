#pragma once
#include "core/DataSource.h"
#include "db/IBQuery.h"
#include "reports/engine/rpControl.h"
#include "reports/engine/rpDBDataSet.h"
#include "reports/engine/rpReportBase.h"
#include <QtCore/QPointer>

// The open of a data set on a template's own connection that the user did
// not let connect: the data set stays closed, and a band walks it as one
// without rows.
class ErpConnectionDeclined : public Exception {
public:
  using Exception::Exception;
};

// What the report's table and query components share: the wrapped data set
// (a table or query on the engine's host form bearing the object's name),
// its data source "S" + name and the report data set "_" + name that bands
// walk, the persistent-field block of their records, and the names read from
// a template (database, master, lookup data sets, active) applied again once
// the whole report is loaded.
class TrpFBDataset : public TrpNonVisualControl {
public:
  ~TrpFBDataset() override;

  void WriteProperty(const QString& name, const QVariant& value) override;
  QVariant ReadProperty(const QString& name) override;
  QVariant CallMethod(TrpRunContext& run, const QString& name, const QVariant& a1, const QVariant& a2,
                      const QVariant& a3) override;
  void ListProperties() override;
  void AfterLoad() override;
  void WriteXmlElement(QString& element) override;
  void OpenEditor() override { EditFields(); }
  QObject* WrappedComponent() const override;

  // The report the component belongs to (made while it loaded or designed);
  // the names its template gives are looked up among that report's
  // components alone (rpFindComponent).
  const TrpReportBase* Report() const { return report_; }
  TIBQuery* WrappedDataSet() const { return dataSet_; }
  TDataSource* LinkSource() const { return linkSource_; }
  TrpDBDataSet* ReportDataSet() const { return reportDataSet_; }

  // The fields editor; the data set is opened again when it was open.
  void EditFields();

  // Active as the template asks: what it stores and what the designer shows;
  // a build opens the data set then, its database with the user's word.
  bool StoredActive = false;
  // True when the data set may reach its database: any connection but a
  // template's own, which connects now when the user agrees. A database that
  // cannot be connected raises its refusal.
  bool DatabaseAgreed();

  // Two bytes of count, then per field its type code, name, lookup flag, size
  // and, for a lookup field, key fields, lookup data set, lookup keys, result.
  void WriteFields(TBinaryWriter& stream);
  void ReadFields(TBinaryReader& stream);

protected:
  // Takes the data set over (owned by the host form) and makes the source and report data set.
  explicit TrpFBDataset(TIBQuery* dataSet);
  void ComponentRenamed() override;
  // Finds a data set by name from the host form (null when none); another kind of component is an error.
  TDataSet* DataSetNamed(const QString& name) const;
  // Applies the stored value of `name` as that property, when one was stored.
  void ApplyStored(const QString& name);
  // Runs before every open of the data set, once its database is agreed.
  virtual void BeforeOpening() {}
  // Opens the data set as the template asks when the report starts building.
  void BuildStarting() override;
  // Keeps a name read from the template and applies it now; a failure waits for AfterLoad.
  void StoreAndWrite(const QString& name, const QString& value);
  // AfterLoad that first applies the stored master ("MasterSource",
  // "DataSource"); a master that cannot be bound stays unset.
  void AfterLoadWithMaster(const QString& masterProperty);

private:
  // Opens the data set; one whose database the user did not let connect stays closed.
  void OpenAgreed();
  // The connection a name gives: the report's own database component's, or a
  // program's form's ("Form.Name"); null when none. Another kind of component is an error.
  TIBDatabase* DatabaseNamed(const QString& name) const;

  QPointer<TrpReportBase> report_;
  QPointer<TIBQuery> dataSet_;
  QPointer<TDataSource> linkSource_;
  QPointer<TrpDBDataSet> reportDataSet_;
};
