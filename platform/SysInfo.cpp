/*
 * Reads facts about the running machine from Linux sources (/proc files, sysconf, QSysInfo, the
 * application's widgets and keyboard state) into the records the header declares. Parsing is kept
 * apart from reading: ParseCpuInfo, ParseMemInfo and ParseModuleMaps work on any text they are
 * given, while GetCpuInfo, the memory getters and ProcessModuleList read the live files first. The
 * Windows version and product decisions use only a TWindowsFacts record filled in by the caller.
 */
#include "platform/SysInfo.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QSysInfo>
#include <QtCore/QThread>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <array>
#include <cmath>
#include <limits>
#include <unistd.h>

namespace {

QString ReadTextFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  // /proc files report size 0: read to the end instead of by size.
  return QString::fromLocal8Bit(file.readAll());
}

// The "key : value" pairs of the first block of a /proc text.
QHash<QString, QString> FirstBlockFields(const QString& text) {
  QHash<QString, QString> fields;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    if (line.trimmed().isEmpty()) {
      // Blank lines before the first field are skipped, and the first blank line after a field
      // ends the block; in /proc/cpuinfo that block describes the first processor. When a key
      // repeats, its first value is kept.
      if (!fields.isEmpty()) break;
      continue;
    }
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon <= 0) continue;
    const QString key = line.left(colon).trimmed();
    if (!fields.contains(key)) fields.insert(key, line.mid(colon + 1).trimmed());
  }
  return fields;
}

// Unknown models fall back by family. For example, family 6 model 9 gives "P6 (Model 9)", and a
// family with no case, such as 16, gives "P16".
QString IntelName(int family, int model) {
  switch (family) {
  case 4: {
    static const QHash<int, const char*> names = {{1, "Intel 486DX Processor"},
                                                  {2, "Intel 486SX Processor"},
                                                  {3, "Intel DX2 Processor"},
                                                  {5, "Intel SX2 Processor"},
                                                  {7, "Write-Back Enhanced Intel DX2 Processor"},
                                                  {8, "Intel DX4 Processor"}};
    return QLatin1String(names.value(model, "Intel 486 Processor"));
  }
  case 5:
    return QStringLiteral("Pentium");
  case 6: {
    static const QHash<int, const char*> names = {{1, "Pentium Pro"},       {3, "Pentium II"},  {5, "Pentium II"},
                                                  {6, "Celeron"},           {7, "Pentium III"}, {8, "Pentium III"},
                                                  {10, "Pentium III Xeon"}, {11, "Pentium III"}};
    const char* name = names.value(model);
    return name ? QLatin1String(name) : QStringLiteral("P6 (Model %1)").arg(model);
  }
  case 15:
    return QStringLiteral("Pentium 4");
  default:
    return QStringLiteral("P%1").arg(family);
  }
}

QString CyrixName(int family, int model) {
  if (family == 4) return QStringLiteral("Cyrix MediaGX");
  if (family == 5 && model == 2) return QStringLiteral("Cyrix 6x86");
  if (family == 5 && model == 4) return QStringLiteral("Cyrix GXm");
  if (family == 6) return QStringLiteral("6x86MX");
  return QStringLiteral("%1x86").arg(family);
}

QString AmdName(int family, int model) {
  if (family == 4) return QStringLiteral("Am486(R) or Am5x86");
  if (family != 5) return QStringLiteral("Unknown AMD Chip");
  if (model >= 0 && model <= 3) return QStringLiteral("AMD-K5 (Model %1)").arg(model);
  static const QHash<int, const char*> names = {
      {6, "AMD-K6(R)"}, {7, "AMD-K6"}, {8, "AMD-K6(R) -2"}, {9, "AMD-K6(R) -3"}};
  return QLatin1String(names.value(model, "Unknown AMD Model"));
}

// Manufacturer and the name of a processor without a brand string, by vendor.
void NameByVendor(TCpuInfo& info) {
  struct Vendor {
    const char* id;
    const char* manufacturer;
    QString (*name)(int family, int model);
  };
  static const Vendor vendors[] = {
      {"GenuineIntel", "Intel", &IntelName},
      {"CyrixInstead", "Cyrix", &CyrixName},
      {"AuthenticAMD", "AMD", &AmdName},
      {"GenuineTMx86", "Transmeta", [](int, int) { return QStringLiteral("Crusoe"); }},
  };
  // The vendor id must match exactly. A model name taken from the text is kept, and a name is
  // built from family and model only when that is missing. An unmatched vendor sets both
  // manufacturer and name to Unknown, whatever the text said.
  for (const Vendor& vendor : vendors) {
    if (info.VendorId != QLatin1String(vendor.id)) continue;
    info.Manufacturer = QLatin1String(vendor.manufacturer);
    if (info.Name.isEmpty()) info.Name = vendor.name(info.Family, info.Model);
    return;
  }
  info.Manufacturer = QStringLiteral("Unknown");
  info.Name = QStringLiteral("Unknown");
}

// The kilobytes of a /proc/meminfo line as bytes.
qint64 MemInfoBytes(const QHash<QString, QString>& fields, const char* key) {
  bool ok = false;
  // Only the first word counts: "16318396 kB" gives 16318396, returned as 16710037504 bytes. A
  // missing key does not parse and gives 0.
  const qint64 kilobytes = fields.value(QLatin1String(key)).section(QLatin1Char(' '), 0, 0).toLongLong(&ok);
  // A damaged figure reads as 0 rather than overflowing.
  return ok && kilobytes >= 0 && kilobytes <= std::numeric_limits<qint64>::max() / 1024 ? kilobytes * 1024 : 0;
}

} // namespace

const TMachineFacts& MachineFacts() {
  // The lambda runs once, on the first call; C++ makes that initialisation thread-safe, and later
  // calls share the result.
  static const TMachineFacts facts = [] {
    TMachineFacts f;
    f.ProcessorCount = qMax(1, QThread::idealThreadCount());
    const long page = sysconf(_SC_PAGESIZE);
    // Both sizes take the page size, and a failed sysconf leaves the 4096 defaults in place.
    if (page > 0) f.PageSize = f.AllocationGranularity = page;
    return f;
  }();
  return facts;
}

int WindowsVersion(const TWindowsFacts& facts) {
  // Outside NT only major 4 is known. A minor below 10 is 95 (1), or OSR2 (2) when the service
  // text is "B". Minor 90, or a lower minor whose Kernel32Version is 4.90, is ME (5); this test
  // comes before the 98 test so such a system is not taken for 98. Other minors below 90 are 98
  // (3), or 98 SE (4) with "A".
  if (!facts.PlatformNt) {
    if (facts.Major != 4) return 0;
    const QString service = facts.ServiceText.trimmed();
    if (facts.Minor < 10) return service == QLatin1String("B") ? 2 : 1;
    if (facts.Minor == 90 || (facts.Minor < 90 && facts.Kernel32Version == ((4u << 16) | 90u))) return 5;
    if (facts.Minor < 90) return service == QLatin1String("A") ? 4 : 3;
    return 0;
  }
  if (facts.Major == 3) {
    if (facts.Minor == 1 || facts.Minor == 10) return 6;
    if (facts.Minor == 5 || facts.Minor == 50) return 7;
    if (facts.Minor == 51) return 8;
    return 0;
  }
  // Any NT major 4 is NT 4 (9) whatever its minor, which WindowsVersionName then shows; 5.0 is
  // 2000 (10), 5.1 is XP (11), and anything else is 0.
  if (facts.Major == 4) return 9;
  if (facts.Major == 5 && facts.Minor == 0) return 10;
  if (facts.Major == 5 && facts.Minor == 1) return 11;
  return 0;
}

QString WindowsVersionName(int version, int minor) {
  switch (version) {
  case 1:
    return QStringLiteral("Windows 95");
  case 2:
    return QStringLiteral("Windows 95 OSR2");
  case 3:
    return QStringLiteral("Windows 98");
  case 4:
    return QStringLiteral("Windows 98 SE");
  case 5:
    return QStringLiteral("Windows ME");
  case 6:
    return QStringLiteral("Windows NT 3.1");
  case 7:
    return QStringLiteral("Windows NT 3.5");
  case 8:
    return QStringLiteral("Windows NT 3.51");
  case 9:
    return QStringLiteral("Windows NT 4.%1").arg(minor);
  case 10:
    return QStringLiteral("Windows 2000");
  case 11:
    return QStringLiteral("Windows XP");
  default:
    return {};
  }
}

int ServicePackNumber(const TWindowsFacts& facts) {
  const int version = WindowsVersion(facts);
  if (version == 10 || version == 11) return facts.ServicePackMajor;
  // The DWORD holds the number as hexadecimal digits: 0x0600 is pack 6.
  bool ok = false;
  // The value is padded to four hex digits and then read as decimal. For example, 0x0600 gives
  // "0600", which is 600, so pack 6. A value containing a hex letter, such as 0x0A00, does not
  // read and gives 0.
  const int digits = QStringLiteral("%1").arg(facts.RegistryCsdVersion, 4, 16, QLatin1Char('0')).toInt(&ok, 10);
  return ok ? digits / 100 : 0;
}

int NtProductType(const TWindowsFacts& facts) {
  constexpr int workstation = 1;
  const int version = WindowsVersion(facts);
  int type = 0;
  // For NT 4 the extended information decides only from pack 6 on: a workstation is Workstation
  // (1), anything else Server (2).
  if (version == 9 && facts.HasExtendedInfo && ServicePackNumber(facts) >= 6) {
    type = facts.ProductType == workstation ? 1 : 2;
  } else if (version == 10) {
    // For 2000 a workstation is Professional (5); otherwise bit 0x80 gives Datacenter Server (6),
    // then bit 0x02 gives Advanced Server (3), else Server (2). When both bits are set, the order
    // of the tests decides.
    if (facts.ProductType == workstation)
      type = 5;
    else if (facts.SuiteMask & 0x80)
      type = 6;
    else if (facts.SuiteMask & 0x02)
      type = 3;
    else
      type = 2;
  } else if (version == 11 && facts.ProductType == workstation) {
    type = (facts.SuiteMask & 0x200) ? 4 : 5;
  }
  // Undecided cases, such as an XP server, fall to the registry text compared without regard to
  // case: WINNT is Workstation, SERVERNT is Advanced Server, LANMANNT is Server.
  if (type != 0) return type;
  const QString registry = facts.RegistryProductType.toUpper();
  if (registry == QLatin1String("WINNT")) return 1;
  if (registry == QLatin1String("SERVERNT")) return 3;
  if (registry == QLatin1String("LANMANNT")) return 2;
  return 0;
}

QString NtProductTypeName(int productType) {
  static const char* const names[] = {
      "", "Workstation", "Server", "Advanced Server", "Home Edition", "Professional", "Datacenter Server"};
  if (productType < 0 || productType >= int(std::size(names))) return {};
  return QLatin1String(names[productType]);
}

TOperatingSystem RunningOperatingSystem() {
  TOperatingSystem os;
  os.Name = QSysInfo::prettyProductName();
  os.Kind = QSysInfo::kernelType();
  const QString kernel = QSysInfo::kernelVersion();
  // Only the leading numbers are read: "6.5.0-14-generic" gives 6, 5, 0, and "5.15" gives Build 0
  // because the empty group reads as 0. A text not starting with digits leaves all three at 0;
  // Service keeps the whole text.
  const QRegularExpressionMatch numbers =
      QRegularExpression(QStringLiteral("^(\\d+)\\.(\\d+)(?:\\.(\\d+))?")).match(kernel);
  if (numbers.hasMatch()) {
    os.Major = numbers.captured(1).toInt();
    os.Minor = numbers.captured(2).toInt();
    os.Build = numbers.captured(3).toInt();
  }
  os.Service = kernel;
  return os;
}

TCpuInfo ParseCpuInfo(const QString& text) {
  const QHash<QString, QString> fields = FirstBlockFields(text);
  TCpuInfo info;
  info.FdivOk = FdivOk();
  // The id is cut to 12 characters and the model name to 48. An empty vendor means no
  // identification, and every other field except FdivOk keeps its default.
  info.VendorId = fields.value(QStringLiteral("vendor_id")).left(12);
  info.HasIdentification = !info.VendorId.isEmpty();
  if (!info.HasIdentification) return info;
  info.Family = fields.value(QStringLiteral("cpu family")).toInt();
  info.Model = fields.value(QStringLiteral("model")).toInt();
  info.Name = fields.value(QStringLiteral("model name")).left(48);
  NameByVendor(info);
  info.Mmx = fields.value(QStringLiteral("flags")).split(QLatin1Char(' ')).contains(QStringLiteral("mmx"));
  const double mhz = fields.value(QStringLiteral("cpu MHz")).toDouble();
  // NaN, infinite, non-positive or implausibly large readings leave both frequencies at 0, so the
  // int conversion cannot overflow.
  if (std::isfinite(mhz) && mhz > 0 && mhz < 1e6) {
    info.RawMHz = int(std::lround(mhz));
    info.NormalisedMHz = RoundCpuFrequency(info.RawMHz);
  }
  return info;
}

void GetCpuInfo(TCpuInfo& info) { info = ParseCpuInfo(ReadTextFile(QStringLiteral("/proc/cpuinfo"))); }

// Only the part below each hundred is snapped, to the nearer of the two steps around it, with a
// tie going up. For example, 1397 has rest 97, between 90 and 100; 7 is not less than 3, so the
// result is 1400. 733 sits on the 33 step and stays 733, while 1410 is 10 from both 0 and 20 and
// becomes 1420.
int RoundCpuFrequency(int mhz) {
  static constexpr std::array<int, 9> steps = {0, 20, 33, 50, 60, 66, 80, 90, 100};
  const int rest = mhz % 100;
  for (size_t i = 1; i < steps.size(); ++i) {
    if (steps[i] <= rest) continue;
    const int lower = steps[i - 1], upper = steps[i];
    return mhz - rest + (rest - lower < upper - rest ? lower : upper);
  }
  return mhz;
}

bool FdivOk() {
  // volatile keeps the compiler from folding the test away.
  volatile double x = 2658955.0, y = 3.14159265358979323846;
  // The test passes when the division, undone by multiplying back, leaves less than 1.0.
  return x - (x / y) * y < 1.0;
}

TMemoryStatus ParseMemInfo(const QString& text) {
  QHash<QString, QString> fields;
  // Unlike the cpuinfo reader, this takes every line, and a repeated key keeps its last value.
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon > 0) fields.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
  }
  TMemoryStatus status;
  status.TotalPhysical = MemInfoBytes(fields, "MemTotal");
  // Used swap is total minus free, floored at 0 when the figures are missing or disagree.
  status.UsedPageFile = qMax<qint64>(0, MemInfoBytes(fields, "SwapTotal") - MemInfoBytes(fields, "SwapFree"));
  return status;
}

qint64 TotalPhysicalMemory() { return ParseMemInfo(ReadTextFile(QStringLiteral("/proc/meminfo"))).TotalPhysical; }
qint64 UsedPageFileBytes() { return ParseMemInfo(ReadTextFile(QStringLiteral("/proc/meminfo"))).UsedPageFile; }

qint64 RoundedMegabytes(qint64 bytes) {
  constexpr qint64 mb = 1024 * 1024;
  qint64 whole = bytes / mb;
  const qint64 rest = bytes % mb;
  // Exact halves go to the even neighbour: 1572864 bytes (1.5 MB) gives 2 and 2621440 bytes (2.5
  // MB) also gives 2, while anything above a half rounds up.
  if (rest * 2 > mb || (rest * 2 == mb && (whole & 1))) ++whole;
  return whole;
}

QString LocalComputerName() { return QSysInfo::machineHostName(); }

QString TempFolderPath() {
  QString path = QDir::tempPath();
  while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
    path.chop(1);
  return path;
}

// text is assigned only at the end, so an unclosed reference returns false with the text
// untouched. With X set to "y", "a%X%b" becomes "ayb". In "%NOPE%X%", the unset "%NOPE%" is kept,
// scanning resumes after its closing sign, and the last % is unclosed, so the result is false.
bool ExpandEnvironmentInPlace(QString& text) {
  QString result;
  qsizetype pos = 0;
  while (pos < text.size()) {
    const qsizetype open = text.indexOf(QLatin1Char('%'), pos);
    if (open < 0) break;
    const qsizetype close = text.indexOf(QLatin1Char('%'), open + 1);
    if (close < 0) return false;
    result += text.mid(pos, open - pos);
    const QString name = text.mid(open + 1, close - open - 1);
    if (!name.isEmpty() && qEnvironmentVariableIsSet(name.toLocal8Bit().constData()))
      result += qEnvironmentVariable(name.toLocal8Bit().constData());
    else
      result += text.mid(open, close - open + 1); // an unknown reference stays as it stands
    pos = close + 1;
  }
  text = result + text.mid(pos);
  return true;
}

QList<TModuleEntry> ParseModuleMaps(const QString& mapsText, bool handlesOnly) {
  QList<TModuleEntry> list;
  QHash<QString, bool> seen;
  for (const QString& line : mapsText.split(QLatin1Char('\n'))) {
    const QStringList parts = line.simplified().split(QLatin1Char(' '));
    // A maps line holds the address range, permissions, offset, device, inode and path. Only lines
    // whose sixth field starts with / name a file, so anonymous and bracketed mappings are
    // skipped.
    if (parts.size() < 6 || !parts[5].startsWith(QLatin1Char('/'))) continue;
    const QString path = parts.mid(5).join(QLatin1Char(' ')).left(260);
    // Only the first mapping of each file is listed, and its start address is the module's base. A
    // path is marked as seen only after its address has parsed, and with handlesOnly files are
    // still told apart by path.
    if (seen.contains(path)) continue;
    bool ok = false;
    const quintptr base = quintptr(parts[0].section(QLatin1Char('-'), 0, 0).toULongLong(&ok, 16));
    if (!ok) continue;
    seen.insert(path, true);
    list.append({handlesOnly ? QString() : path, base});
  }
  return list;
}

bool ProcessModuleList(QList<TModuleEntry>& list, qint64 processId, bool handlesOnly) {
  QFile maps(QStringLiteral("/proc/%1/maps").arg(processId));
  // On false the list is left as it was.
  if (processId <= 0 || !maps.open(QIODevice::ReadOnly)) return false;
  list = ParseModuleMaps(QString::fromLocal8Bit(maps.readAll()), handlesOnly);
  return true;
}

quintptr ModuleBaseOfAddress(const void* address) {
  const quintptr target = quintptr(address);
  const QString maps = ReadTextFile(QStringLiteral("/proc/self/maps"));
  QHash<QString, quintptr> firstOfFile;
  // For each file the loop keeps the start of its first mapping read so far, so an address in a
  // later mapping of the same file yields the file's base. An address in a mapping without a file
  // yields that mapping's own start.
  for (const QString& line : maps.split(QLatin1Char('\n'))) {
    const QStringList parts = line.simplified().split(QLatin1Char(' '));
    if (parts.isEmpty() || !parts[0].contains(QLatin1Char('-'))) continue;
    const quintptr start = quintptr(parts[0].section(QLatin1Char('-'), 0, 0).toULongLong(nullptr, 16));
    const quintptr end = quintptr(parts[0].section(QLatin1Char('-'), 1, 1).toULongLong(nullptr, 16));
    const QString path = parts.size() >= 6 ? parts.mid(5).join(QLatin1Char(' ')) : QString();
    if (path.startsWith(QLatin1Char('/')) && !firstOfFile.contains(path)) firstOfFile.insert(path, start);
    if (target < start || target >= end) continue;
    return path.startsWith(QLatin1Char('/')) ? firstOfFile.value(path) : start;
  }
  return 0;
}

bool IsRtlLibModule(quintptr moduleBase) {
  // The reference module is the one holding MachineFacts; a 0 base never matches, so a failed
  // lookup reads as false.
  return moduleBase != 0 && moduleBase == ModuleBaseOfAddress(reinterpret_cast<const void*>(&MachineFacts));
}

QWidget* MainWindowOfProcess(qint64 processId) {
  if (processId != QCoreApplication::applicationPid()) return nullptr;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible() || window->parentWidget()) continue;
    // Hidden, owned, tool, tooltip and popup windows are passed over, and the first remaining
    // top-level widget is returned.
    if (window->windowType() == Qt::Tool || window->windowType() == Qt::ToolTip || window->windowType() == Qt::Popup)
      continue;
    return window;
  }
  return nullptr;
}

bool KeyPressed(int virtualKey) {
  const Qt::KeyboardModifiers held = QGuiApplication::keyboardModifiers();
  switch (virtualKey) {
  case 16:
    return held.testFlag(Qt::ShiftModifier);
  case 17:
    return held.testFlag(Qt::ControlModifier);
  case 18:
    return held.testFlag(Qt::AltModifier);
  default:
    return false;
  }
}
