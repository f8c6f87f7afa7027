#pragma once
#include "core/DataSet.h"

// What the designer tests give a report to work with: a database of towns
// for a dialog page's own data components, and the members' rows a print
// form hands its report under the alias MASTER.

// An empty database at the path with the table MESTA (ID, NAZOV) holding
// two towns.
void MakeTownsDatabase(const QString& path);

// The print form's query: one column PRIEZVISKO, no rows.
class MemberRows : public TDataSet {
public:
  using TDataSet::TDataSet;

protected:
  void DoOpen(QList<TFieldDef>& out) override;
  void DoClose() override {}
  int DoRecordCount() const override { return 0; }
  QVariant DoValue(int, int) const override { return {}; }
};
