// Opens the input as a dBASE table in memory and reads every field of every
// record, by value and by the typed readers; bad input must end in the
// library's errors, never in a crash, and a read changes no byte of it.
#include "dbase/xbtable.h"
#include <QtCore/QBuffer>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  QBuffer buffer;
  buffer.setData(input);
  TXbTable table;
  table.Storage = TXbStorage::stoMemory;
  table.SetMemoryStream(&buffer);
  table.ReadOnly = true;
  try {
    table.Open();
    const int rows = std::min(table.RecordCount(), 2000);
    QString text;
    for (int row = 0; row < rows; ++row)
      for (int field = 0; field < table.FieldCount(); ++field) {
        (void)table.ValueAt(row, field).toString();
        // The typed readers read the stored text their own way.
        table.FieldTextInto(row, field, text);
        (void)table.FieldNumber(row, field);
        (void)table.FieldDate(row, field);
      }
    table.SetShowDeleted(true);
    table.Last();
    table.Close();
  } catch (const Exception&) {
    // Refusing bad input with an error is the expected outcome.
  }
  if (buffer.data() != input) std::abort();
  return 0;
}
