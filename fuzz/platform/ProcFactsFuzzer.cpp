// Feeds arbitrary text to the readers of /proc/cpuinfo, /proc/meminfo and
// /proc/<pid>/maps and checks what every caller relies on.
#include "platform/SysInfo.h"
#include <QtCore/QSet>
#include <QtCore/QString>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

  // The length caps and the non-empty manufacturer must hold for any text, however malformed its
  // fields.
  const TCpuInfo cpu = ParseCpuInfo(text);
  if (cpu.Name.size() > 48 || cpu.VendorId.size() > 12 || cpu.Manufacturer.isEmpty()) std::abort();
  // The normalised frequency must follow from the raw one through RoundCpuFrequency alone, and
  // stay zero where no raw value was read.
  if (cpu.NormalisedMHz != (cpu.RawMHz ? RoundCpuFrequency(cpu.RawMHz) : 0)) std::abort();

  const TMemoryStatus memory = ParseMemInfo(text);
  // Sizes read from arbitrary text must never come out negative, nor their rounding to megabytes.
  if (memory.TotalPhysical < 0 || memory.UsedPageFile < 0) std::abort();
  if (RoundedMegabytes(memory.TotalPhysical) < 0) std::abort();

  QSet<QString> seen;
  // Each module path must be absolute, at most 260 characters, and listed once, however often the
  // maps repeat it.
  for (const TModuleEntry& module : ParseModuleMaps(text, false)) {
    if (!module.Path.startsWith(QLatin1Char('/')) || module.Path.size() > 260) std::abort();
    if (seen.contains(module.Path)) std::abort();
    seen.insert(module.Path);
  }

  QString expanded = text;
  // A refused expansion must leave the text exactly as it was.
  if (!ExpandEnvironmentInPlace(expanded) && expanded != text) std::abort();
  return 0;
}
