#include "crash/debuginfo/makerdbg/ElfDebugFacts.h"
#include "crash/debuginfo/RtBinDebug.h"
#include "crash/debuginfo/RtDebugSources.h"
#include "crash/debuginfo/RtModules.h"
#include "crash/debuginfo/makerdbg/DwarfInlineCalls.h"
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <algorithm>
#include <dwarf.h>
#include <elfutils/libdw.h>
#include <fcntl.h>
#include <gelf.h>
#include <map>
#include <unistd.h>

namespace {

QString FileNameOnly(const char* path) { return path ? QFileInfo(QFile::decodeName(path)).fileName() : QString(); }

// Closes the file and the ELF and DWARF handles opened on it.
struct TElfFile {
  int fd = -1;
  Elf* elf = nullptr;
  Dwarf* dwarf = nullptr;
  ~TElfFile() {
    if (dwarf) dwarf_end(dwarf);
    if (elf) elf_end(elf);
    if (fd >= 0) close(fd);
  }
};

quint64 LowestLoadedAddress(Elf* elf) {
  size_t count = 0;
  quint64 lowest = ~quint64(0);
  if (elf_getphdrnum(elf, &count) != 0) return 0;
  for (size_t i = 0; i < count; ++i) {
    GElf_Phdr header;
    if (gelf_getphdr(elf, int(i), &header) && header.p_type == PT_LOAD) lowest = qMin<quint64>(lowest, header.p_vaddr);
  }
  return lowest == ~quint64(0) ? 0 : lowest & ~quint64(kRtModulePageSize - 1);
}

void ReadSymbols(Elf* elf, QList<TElfDebugFacts::TSymbol>& symbols) {
  for (Elf_Scn* section = elf_nextscn(elf, nullptr); section; section = elf_nextscn(elf, section)) {
    GElf_Shdr header;
    if (!gelf_getshdr(section, &header) || header.sh_type != SHT_SYMTAB || header.sh_entsize == 0) continue;
    Elf_Data* data = elf_getdata(section, nullptr);
    const size_t count = header.sh_size / header.sh_entsize;
    for (size_t i = 0; data && i < count; ++i) {
      GElf_Sym symbol;
      if (!gelf_getsym(data, int(i), &symbol)) continue;
      if (GELF_ST_TYPE(symbol.st_info) != STT_FUNC || symbol.st_size == 0 || symbol.st_shndx == SHN_UNDEF) continue;
      const char* name = elf_strptr(elf, header.sh_link, symbol.st_name);
      if (name && *name)
        symbols.append({symbol.st_value, symbol.st_size, DemangledName(name), QByteArray(name),
                        GELF_ST_BIND(symbol.st_info) == STB_WEAK});
    }
  }
}

QList<TElfDebugFacts::TLine> ReadLines(Dwarf_Die& unit) {
  QList<TElfDebugFacts::TLine> result;
  Dwarf_Lines* lines = nullptr;
  size_t count = 0;
  if (dwarf_getsrclines(&unit, &lines, &count) != 0) return result;
  for (size_t i = 0; i < count; ++i) {
    Dwarf_Line* line = dwarf_onesrcline(lines, i);
    Dwarf_Addr address = 0;
    int number = 0;
    bool endSequence = false;
    if (!line || dwarf_lineaddr(line, &address) != 0 || dwarf_lineno(line, &number) != 0 ||
        dwarf_lineendsequence(line, &endSequence) != 0)
      continue;
    result.append({address, number, FileNameOnly(dwarf_linesrc(line, nullptr, nullptr)), endSequence});
  }
  return result;
}

// A compilation unit the build generated to compile several source files at
// once ("unity_0_cxx"): its name tells nothing about where code came from.
bool IsCombinedUnit(const QString& name) {
  static const QRegularExpression pattern(QStringLiteral("^unity_\\d+_cxx$"));
  return pattern.match(name).hasMatch();
}

bool IsSourceFile(const QString& fileName) {
  const QString suffix = QFileInfo(fileName).suffix();
  return suffix == QLatin1String("cpp") || suffix == QLatin1String("cc") || suffix == QLatin1String("cxx");
}

QString FileStem(const QString& fileName) { return QFileInfo(fileName).completeBaseName(); }

// The routine whose code holds the address, from routines in address order;
// null outside every routine.
const TElfDebugFacts::TSymbol* RoutineAt(const QList<TElfDebugFacts::TSymbol>& routines, quint64 address) {
  const auto after = std::upper_bound(routines.begin(), routines.end(), address,
                                      [](quint64 value, const TElfDebugFacts::TSymbol& s) { return value < s.Start; });
  if (after == routines.begin()) return nullptr;
  const TElfDebugFacts::TSymbol& routine = *(after - 1);
  return address < routine.Start + routine.Size ? &routine : nullptr;
}

// The source file each routine of the lines belongs to: the first source file
// among its lines, so that code inlined from headers stays with the file that
// uses it; a routine made from headers alone (an inline or template routine
// that the build keeps once for the whole program) belongs to the header of
// its first line. Keyed by the routine's start.
QHash<quint64, QString> RoutineStems(const QList<TElfDebugFacts::TLine>& lines,
                                     const QList<TElfDebugFacts::TSymbol>& routines) {
  QHash<quint64, QString> stems;
  QSet<quint64> fromSource;
  for (const TElfDebugFacts::TLine& line : lines) {
    const TElfDebugFacts::TSymbol* routine = line.EndSequence ? nullptr : RoutineAt(routines, line.Address);
    if (!routine || fromSource.contains(routine->Start)) continue;
    if (IsSourceFile(line.File)) {
      stems.insert(routine->Start, FileStem(line.File));
      fromSource.insert(routine->Start);
    } else if (!stems.contains(routine->Start)) {
      stems.insert(routine->Start, FileStem(line.File));
    }
  }
  return stems;
}

// The units of a combined compilation unit, one per source file. A unit
// changes only where a routine starts, so that no routine's start lies before
// the unit of its own code (a lookup names only routines of the address's
// unit). Code outside routines belongs to the source file whose lines came
// last.
void AddSourceFileUnits(const QList<TElfDebugFacts::TLine>& lines, TElfDebugFacts& facts) {
  const QHash<quint64, QString> routineStems = RoutineStems(lines, facts.Symbols);
  QString current;
  quint64 start = 0;
  auto close = [&](quint64 end) {
    if (!current.isEmpty() && end > start) facts.Units.append({start, end, current});
  };
  for (const TElfDebugFacts::TLine& line : lines) {
    if (line.EndSequence) {
      close(line.Address);
      current.clear();
      continue;
    }
    const TElfDebugFacts::TSymbol* routine = RoutineAt(facts.Symbols, line.Address);
    QString stem;
    quint64 from = line.Address;
    if (routine) {
      stem = routineStems.value(routine->Start);
      from = qMax(routine->Start, start);
    } else {
      stem = IsSourceFile(line.File) || current.isEmpty() ? FileStem(line.File) : current;
    }
    if (stem == current) continue;
    close(from);
    current = stem;
    start = from;
  }
}

// A row at the start of each code range of a compilation unit: the row of
// the unit's own sequences running there, else one without a line. The line
// of an address is its unit's; in the rows of all units merged, the row of
// another unit's sequence that spans this code (a part split off a routine
// lies among other units' parts) would run on, or its end stop this unit's.
QList<TElfDebugFacts::TLine> RowsAtRangeStarts(const QList<TElfDebugFacts::TLine>& lines, Dwarf_Die& unit) {
  struct TSequence {
    qsizetype First, End; // its rows, the end row included
  };
  std::vector<TSequence> sequences;
  for (qsizetype i = 0, first = 0; i < lines.size(); ++i)
    if (lines[i].EndSequence) {
      if (i > first) sequences.push_back({first, i});
      first = i + 1;
    }
  std::sort(sequences.begin(), sequences.end(), [&lines](const TSequence& a, const TSequence& b) {
    return lines[a.First].Address < lines[b.First].Address;
  });
  QList<TElfDebugFacts::TLine> added;
  Dwarf_Addr base = 0, start = 0, end = 0;
  for (ptrdiff_t offset = 0; (offset = dwarf_ranges(&unit, offset, &base, &start, &end)) > 0;) {
    if (end <= start) continue;
    TElfDebugFacts::TLine row{start, 0, QString(), true};
    // The last sequence that starts at or before the range (sequences do not overlap).
    const auto next =
        std::upper_bound(sequences.begin(), sequences.end(), start,
                         [&lines](quint64 address, const TSequence& s) { return address < lines[s.First].Address; });
    if (next != sequences.begin() && lines[(next - 1)->End].Address > start) {
      const auto after =
          std::upper_bound(lines.begin() + (next - 1)->First, lines.begin() + (next - 1)->End, start,
                           [](quint64 address, const TElfDebugFacts::TLine& line) { return address < line.Address; });
      row = {start, (after - 1)->Line, (after - 1)->File, false};
    }
    added.append(row);
  }
  return added;
}

void ReadUnit(Dwarf* dwarf, Dwarf_Die& unit, TElfDebugFacts& facts) {
  const QString name =
      QFileInfo(QFile::decodeName(dwarf_diename(&unit) ? dwarf_diename(&unit) : "")).completeBaseName();
  QList<TElfDebugFacts::TLine> lines = ReadLines(unit);
  const qsizetype index = facts.UnitCode.size();
  facts.UnitCode.emplaceBack();
  Dwarf_Addr rangeBase = 0, rangeStart = 0, rangeEnd = 0;
  for (ptrdiff_t offset = 0; (offset = dwarf_ranges(&unit, offset, &rangeBase, &rangeStart, &rangeEnd)) > 0;)
    if (rangeEnd > rangeStart) facts.UnitCode.last().append({rangeStart, rangeEnd});
  for (TElfDebugFacts::TLine& line : lines)
    line.Unit = index;
  if (IsCombinedUnit(name)) {
    AddSourceFileUnits(lines, facts);
  } else {
    Dwarf_Addr base = 0, start = 0, end = 0;
    for (ptrdiff_t offset = 0; (offset = dwarf_ranges(&unit, offset, &base, &start, &end)) > 0;)
      if (end > start) facts.Units.append({start, end, name});
  }
  facts.Lines.append(lines);
  QList<TElfDebugFacts::TLine> starts = RowsAtRangeStarts(lines, unit);
  for (TElfDebugFacts::TLine& line : starts)
    line.Unit = index;
  facts.RangeStarts.append(starts);
  ReadInlinedCode(dwarf, unit, facts);
}

void ReadDwarf(Dwarf* dwarf, TElfDebugFacts& facts) {
  Dwarf_CU* unit = nullptr;
  Dwarf_Half version = 0;
  uint8_t unitType = 0;
  Dwarf_Die unitDie, subDie;
  while (dwarf_get_units(dwarf, unit, &unit, &version, &unitType, &unitDie, &subDie) == 0)
    if (unitType == DW_UT_compile) ReadUnit(dwarf, unitDie, facts);
}

// Of the symbols that start at one address, the one that the first routine
// of the DWARF data there names goes first (the compiler folded identical
// routines into one and kept each name: the lines there are its); then a
// routine's own name before a weak alias of it (a sanitizer's wrapper of a
// library call is its own routine, the call's name a weak alias of it).
void SortSymbolsPreferredFirst(QList<TElfDebugFacts::TSymbol>& symbols,
                               const QList<TElfDebugFacts::TRoutine>& routines) {
  QHash<quint64, QByteArray> linkageNames;
  for (const TElfDebugFacts::TRoutine& routine : routines)
    for (const auto& [start, end] : routine.Ranges)
      if (!linkageNames.contains(start)) linkageNames.insert(start, routine.LinkageName);
  const auto rank = [&linkageNames](const TElfDebugFacts::TSymbol& symbol) {
    const QByteArray named = linkageNames.value(symbol.Start);
    return (!named.isEmpty() && symbol.Raw == named ? 0 : 2) + (symbol.Weak ? 1 : 0);
  };
  std::stable_sort(symbols.begin(), symbols.end(), [&rank](const auto& a, const auto& b) {
    return a.Start != b.Start ? a.Start < b.Start : rank(a) < rank(b);
  });
}

// A symbol's name as scope and own name; a symbol that does not demangle
// takes the DWARF name of its routine where the data gives one.
std::pair<QString, QString> RoutineName(const TElfDebugFacts::TSymbol& symbol,
                                        const QHash<quint64, const TElfDebugFacts::TRoutine*>& dwarfNames) {
  const bool demangled = symbol.Name != QString::fromUtf8(symbol.Raw);
  const TElfDebugFacts::TRoutine* routine = dwarfNames.value(symbol.Start);
  if (routine && !demangled && symbol.Raw.startsWith("_Z"))
    return routine->Scope.isEmpty() ? std::pair{routine->Name, QString()} : std::pair{routine->Scope, routine->Name};
  // A part the compiler split off a routine of a plain name keeps the name
  // ("f.cold", "f.part.0"); a demangled name says " [clone .cold]".
  static const QRegularExpression cloneSuffix(QStringLiteral("(\\.(cold|part|isra|constprop)(\\.\\d+)?)+$"));
  if (!demangled) return {QString(symbol.Name).remove(cloneSuffix), QString()};
  return SplitQualifiedName(symbol.Name);
}

// The unit (from units in start order) whose range holds the address; null when none does.
const TElfDebugFacts::TUnitRange* UnitAt(const QList<TElfDebugFacts::TUnitRange>& units, quint64 address) {
  const auto after =
      std::upper_bound(units.begin(), units.end(), address,
                       [](quint64 value, const TElfDebugFacts::TUnitRange& u) { return value < u.Start; });
  if (after == units.begin()) return nullptr;
  const TElfDebugFacts::TUnitRange& unit = *(after - 1);
  return address < unit.End ? &unit : nullptr;
}

// Units for the routines that lie in no unit, since a lookup names routines
// of a unit only: a part the compiler split off a routine ("[clone .cold]",
// without lines) goes with its routine's unit, start-up code without debug
// information with the module.
QList<TElfDebugFacts::TUnitRange> UnitsOfStrayRoutines(const TElfDebugFacts& facts,
                                                       const QList<TElfDebugFacts::TUnitRange>& units,
                                                       const QString& moduleName) {
  QHash<QString, quint64> startOf;
  for (const TElfDebugFacts::TSymbol& symbol : facts.Symbols)
    startOf.insert(symbol.Name, symbol.Start);
  QList<TElfDebugFacts::TUnitRange> stray;
  for (const TElfDebugFacts::TSymbol& symbol : facts.Symbols) {
    if (UnitAt(units, symbol.Start)) continue;
    const qsizetype clone = symbol.Name.indexOf(QLatin1String(" [clone "));
    const auto main = clone > 0 ? startOf.constFind(symbol.Name.left(clone)) : startOf.constEnd();
    const TElfDebugFacts::TUnitRange* owner = main != startOf.constEnd() ? UnitAt(units, *main) : nullptr;
    stray.append({symbol.Start, symbol.Start + symbol.Size, owner ? owner->Name : moduleName});
  }
  return stray;
}

// Rows that repeat, at a unit's start, the line row running there: a part
// split off a routine often follows the one before it without a row of its
// own, and a lookup reads only rows of the address's unit. `lines` in the
// order the writer sorts them.
QList<TElfDebugFacts::TLine> RowsAtUnitStarts(const QList<TElfDebugFacts::TLine>& lines,
                                              const QList<TElfDebugFacts::TUnitRange>& units) {
  QList<TElfDebugFacts::TLine> added;
  for (const TElfDebugFacts::TUnitRange& unit : units) {
    const auto after =
        std::upper_bound(lines.begin(), lines.end(), unit.Start,
                         [](quint64 address, const TElfDebugFacts::TLine& line) { return address < line.Address; });
    if (after == lines.begin()) continue;
    const TElfDebugFacts::TLine& running = *(after - 1);
    if (running.Address < unit.Start && !running.EndSequence)
      added.append({unit.Start, running.Line, running.File, false});
  }
  return added;
}

// True when the address lies where a running module's offsets can reach it.
bool Storable(quint64 address, quint64 linkBase) {
  return address >= linkBase + 4096 && address - linkBase - 4096 <= 0x7FFFFFFEu;
}

// Who owns the code from each address on: nobody (0), a routine (-1 - its
// index) or an inlined call (1 + its index).
class TCodeOwners {
public:
  // Hands the part of [start, end) that `from` owns to `to`.
  void Hand(quint64 start, quint64 end, qint64 from, qint64 to) {
    Split(start);
    Split(end);
    for (auto it = owners_.find(start); it != owners_.end() && it->first < end; ++it)
      if (it->second == from) it->second = to;
  }
  const std::map<quint64, qint64>& Starts() const { return owners_; }
  qint64 At(quint64 address) const {
    const auto after = owners_.upper_bound(address);
    return after == owners_.begin() ? 0 : std::prev(after)->second;
  }

private:
  void Split(quint64 at) {
    const auto after = owners_.upper_bound(at);
    if (after != owners_.begin() && std::prev(after)->first == at) return;
    owners_.emplace_hint(after, at, after == owners_.begin() ? 0 : std::prev(after)->second);
  }
  std::map<quint64, qint64> owners_;
};

// The rows of the units that own the code where they stand (an end row: the
// code before it), the range starts first at each address. A routine's code
// is its unit's, so that the line and the inlined calls at an address come
// from one unit's data; code of no routine is the first claiming unit's.
QList<TElfDebugFacts::TLine> RowsOfCodeOwners(const TElfDebugFacts& facts) {
  TCodeOwners owners;
  for (const TElfDebugFacts::TRoutine& routine : facts.Routines)
    if (routine.Unit >= 0)
      for (const auto& [start, end] : routine.Ranges)
        owners.Hand(start, end, 0, 1 + routine.Unit);
  for (qsizetype u = 0; u < facts.UnitCode.size(); ++u)
    for (const auto& [start, end] : facts.UnitCode[u])
      owners.Hand(start, end, 0, 1 + u);
  auto owned = [&owners](const TElfDebugFacts::TLine& line, quint64 at) {
    return line.Unit < 0 || owners.At(at) == 1 + line.Unit;
  };
  QList<TElfDebugFacts::TLine> rows;
  for (const TElfDebugFacts::TLine& line : facts.RangeStarts)
    if (owned(line, line.Address)) rows.append(line);
  for (const TElfDebugFacts::TLine& line : facts.Lines)
    if (owned(line, line.EndSequence && line.Address > 0 ? line.Address - 1 : line.Address)) rows.append(line);
  return rows;
}

// The inlined calls: each an entry of the chain of its caller, and over its
// code that entry. A routine takes the code nobody owns; a call takes the
// part of its code that its caller owns, so that a call inside another finds
// its chain and, of two that claim the same code, the first in the data keeps
// it (as of two routines).
void AddInlineCalls(const TElfDebugFacts& facts, TRtBinDebugWriter& writer) {
  TCodeOwners owners;
  for (qsizetype r = 0; r < facts.Routines.size(); ++r)
    for (const auto& [start, end] : facts.Routines[r].Ranges)
      owners.Hand(start, end, 0, -1 - r);
  std::vector<quint32> nodes(size_t(facts.InlineCalls.size()));
  for (qsizetype i = 0; i < facts.InlineCalls.size(); ++i) {
    const TElfDebugFacts::TInlineCall& call = facts.InlineCalls[i];
    const quint32 caller = call.Caller >= 0 ? nodes[size_t(call.Caller)] : 0;
    nodes[size_t(i)] = writer.AddInlineNode(caller, call.Scope.isEmpty() ? call.Name : call.Scope,
                                            call.Scope.isEmpty() ? QString() : call.Name, call.CallFile,
                                            quint32(qMax(0, call.CallLine)));
    const qint64 callerOwner = call.Caller >= 0 ? 1 + call.Caller : -1 - call.Routine;
    for (const auto& [start, end] : call.Ranges)
      owners.Hand(start, end, callerOwner, 1 + i);
  }
  quint32 last = 0;
  for (const auto& [address, owner] : owners.Starts()) {
    const quint32 node = owner > 0 ? nodes[size_t(owner - 1)] : 0;
    if (node == last || !Storable(address, facts.LinkBase)) continue;
    writer.AddInlineRange(quint32(address - facts.LinkBase - 4096), node);
    last = node;
  }
}

} // namespace

bool ReadElfDebugFacts(const QString& fileName, TElfDebugFacts& facts, QString& error) {
  elf_version(EV_CURRENT);
  TElfFile file;
  file.fd = open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC);
  if (file.fd < 0) {
    error = QStringLiteral("cannot open %1").arg(fileName);
    return false;
  }
  file.elf = elf_begin(file.fd, ELF_C_READ, nullptr);
  if (!file.elf || elf_kind(file.elf) != ELF_K_ELF) {
    error = QStringLiteral("%1 is no ELF file").arg(fileName);
    return false;
  }
  facts.LinkBase = LowestLoadedAddress(file.elf);
  ReadSymbols(file.elf, facts.Symbols);
  std::stable_sort(facts.Symbols.begin(), facts.Symbols.end(),
                   [](const auto& a, const auto& b) { return a.Start < b.Start; });
  // A program without DWARF data still gets its routines.
  file.dwarf = dwarf_begin_elf(file.elf, DWARF_C_READ, nullptr);
  if (file.dwarf) ReadDwarf(file.dwarf, facts);
  return true;
}

QByteArray BinaryDebugData(const TElfDebugFacts& facts, const QString& moduleName) {
  TRtBinDebugWriter writer;
  writer.SetModuleName(moduleName);
  auto offset = [&facts](quint64 address) { return quint32(address - facts.LinkBase - 4096); };

  // Units, each followed by a nameless one where code of no unit follows.
  QList<TElfDebugFacts::TUnitRange> units = facts.Units;
  std::stable_sort(units.begin(), units.end(), [](const auto& a, const auto& b) { return a.Start < b.Start; });
  units.append(UnitsOfStrayRoutines(facts, units, moduleName));
  std::stable_sort(units.begin(), units.end(), [](const auto& a, const auto& b) { return a.Start < b.Start; });
  for (qsizetype i = 0; i < units.size(); ++i) {
    if (!Storable(units[i].Start, facts.LinkBase) || !Storable(units[i].End, facts.LinkBase)) continue;
    writer.AddUnit(offset(units[i].Start), units[i].Name);
    if (i + 1 == units.size() || units[i + 1].Start > units[i].End) writer.AddUnit(offset(units[i].End), QString());
  }

  // Routines, likewise ended where no routine follows at once.
  QList<TElfDebugFacts::TSymbol> symbols = facts.Symbols;
  SortSymbolsPreferredFirst(symbols, facts.Routines);
  // By the start of each range (a part split off starts a symbol of its own).
  QHash<quint64, const TElfDebugFacts::TRoutine*> dwarfNames;
  for (const TElfDebugFacts::TRoutine& routine : facts.Routines)
    for (const auto& [start, end] : routine.Ranges)
      if (!routine.Name.isEmpty() && !dwarfNames.contains(start)) dwarfNames.insert(start, &routine);
  for (qsizetype i = 0; i < symbols.size(); ++i) {
    const quint64 end = symbols[i].Start + symbols[i].Size;
    if ((i > 0 && symbols[i].Start == symbols[i - 1].Start) || !Storable(symbols[i].Start, facts.LinkBase) ||
        !Storable(end, facts.LinkBase))
      continue; // an alias of the routine before
    const auto [scope, name] = RoutineName(symbols[i], dwarfNames);
    if (scope.isEmpty())
      writer.AddSymbol(offset(symbols[i].Start), name, QString());
    else
      writer.AddSymbol(offset(symbols[i].Start), scope, name);
    if (i + 1 == symbols.size() || symbols[i + 1].Start > end) writer.AddSymbol(offset(end), QString(), QString());
  }

  // Lines in address order; where a sequence ends and another starts at the
  // same address, the end goes first so the start wins. A row that repeats
  // the line before adds nothing, unless a unit starts there.
  QList<TElfDebugFacts::TLine> lines = RowsOfCodeOwners(facts);
  const auto byAddress = [](const auto& a, const auto& b) {
    return a.Address != b.Address ? a.Address < b.Address : a.EndSequence > b.EndSequence;
  };
  std::stable_sort(lines.begin(), lines.end(), byAddress);
  lines.append(RowsAtUnitStarts(lines, units));
  std::stable_sort(lines.begin(), lines.end(), byAddress);
  QSet<quint64> unitStarts;
  for (const TElfDebugFacts::TUnitRange& unit : units)
    unitStarts.insert(unit.Start);
  bool first = true;
  int lastNumber = 0;
  QString lastFile;
  for (const TElfDebugFacts::TLine& line : lines) {
    if (!Storable(line.Address, facts.LinkBase)) continue;
    const int number = line.EndSequence ? 0 : line.Line;
    const QString file = line.EndSequence ? QString() : line.File;
    if (!first && number == lastNumber && file == lastFile && !unitStarts.contains(line.Address)) continue;
    writer.AddLine(offset(line.Address), quint32(number));
    if (first || file != lastFile || unitStarts.contains(line.Address))
      writer.AddSourceName(offset(line.Address), file);
    first = false;
    lastNumber = number;
    lastFile = file;
  }
  AddInlineCalls(facts, writer);
  return writer.Data(true);
}

std::pair<QString, QString> SplitQualifiedName(const QString& demangled) {
  QString head = demangled;
  // A part of a function that the compiler split off keeps the function's name.
  const qsizetype clone = head.indexOf(QLatin1String(" [clone "));
  if (clone > 0) head.truncate(clone);
  // Parameters: from the last ")" back to its "(".
  const qsizetype close = head.lastIndexOf(QLatin1Char(')'));
  if (close > 0) {
    int depth = 0;
    for (qsizetype i = close; i >= 0; --i) {
      if (head[i] == QLatin1Char(')')) ++depth;
      if (head[i] == QLatin1Char('(') && --depth == 0) {
        head.truncate(i);
        break;
      }
    }
  }
  // Return type and scope: blanks and "::" outside brackets, up to an operator's name.
  qsizetype start = 0, ownName = 0;
  int depth = 0;
  for (qsizetype i = 0; i < head.size(); ++i) {
    const QChar c = head[i];
    // An operator whose parameters "::" follows is the scope of a local
    // entity (a lambda in an operator()); otherwise its name ends the scan.
    if (depth == 0 && head.mid(i, 8) == QLatin1String("operator") &&
        (i == 0 || head[i - 1] == QLatin1Char(':') || head[i - 1] == QLatin1Char(' ')) &&
        (i + 8 >= head.size() || !(head[i + 8].isLetterOrNumber() || head[i + 8] == QLatin1Char('_'))) &&
        head.indexOf(QLatin1String(")::"), i) < 0 && head.indexOf(QLatin1String(") const::"), i) < 0)
      break;
    if (c == QLatin1Char('<') || c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{')) ++depth;
    if (c == QLatin1Char('>') || c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}'))
      depth = qMax(0, depth - 1);
    if (depth != 0) continue;
    // The blank of "f() const::" (a scope's qualifier) separates no return type.
    const bool qualifier = i > 0 && head[i - 1] == QLatin1Char(')') && head.mid(i + 1, 5) == QLatin1String("const");
    if (c == QLatin1Char(' ') && !qualifier) start = ownName = i + 1;
    if (c == QLatin1Char(':') && i + 1 < head.size() && head[i + 1] == QLatin1Char(':')) ownName = ++i + 1;
  }
  if (ownName == start) return {head.mid(start), QString()};
  return {head.mid(start, ownName - 2 - start), head.mid(ownName)};
}
