// The rows of the save dialogs' test: the source and the function that makes
// each, then what the test drives.
#include <QtCore/QString>
#include <functional>
#include <vector>

namespace {

struct TSaveDialog {
  const char* Source;
  const char* Function;
  const char* Type;
  std::function<QString()> Step;
};

std::vector<TSaveDialog> EveryDialog() {
  return {
      {"registers/Export.cpp", "AskExportName", "*.xls", [] { return QString(); }},
      {"registers/Export.cpp", "AskDocument", "*.dbf", [] { return QString(); }},
      {"registers/Export.cpp", "AskTwice", "*.csv", [] { return QString(); }},
#ifdef DIALOGS_PLANTED
      {"registers/Export.cpp", "Forgotten", "*.txt", [] { return QString(); }}, // found
#endif
  };
}

} // namespace

qsizetype RowsOfTheTable() { return qsizetype(EveryDialog().size()); }
