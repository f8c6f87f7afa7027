#pragma once
#include <QtCore/QString>

// A row an open dialog holds by its mark (forms/AbandonedRows.h), by its
// table and key.
struct THeldRow {
  QString Table;
  int Key = 0;
  bool operator==(const THeldRow&) const = default;
};
