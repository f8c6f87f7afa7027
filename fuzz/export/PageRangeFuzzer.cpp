// Page ranges typed into the export dialogs, over a report of as many pages
// as the first byte says. A refusal must be an exception of the engine, and
// a parsed range takes no page the report lacks.
#include "core/Exception.h"
#include "reports/engine/rpEngine.h"
#include "reports/export/rpExportUtils.h"
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const bool started = (rpEngineStart(), true);
  (void)started;
  const int pageCount = data[0];
  TrpPageRange range;
  try {
    range.Parse(QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1)), pageCount);
  } catch (const Exception&) {
    // A refused range keeps taking every page, as before.
    if (!range.Contains(1)) std::abort();
    return 0;
  }
  bool any = false;
  for (int page = 1; page <= pageCount; ++page)
    any = range.Contains(page) || any;
  if (pageCount > 0 && !any) std::abort();
  if (range.Contains(0) || range.Contains(pageCount + 1)) std::abort();
  return 0;
}
