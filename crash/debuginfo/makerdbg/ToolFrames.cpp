#include "crash/debuginfo/makerdbg/ToolFrames.h"
#include "crash/debuginfo/makerdbg/ElfDebugFacts.h"
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <algorithm>
#include <cstdlib>
#include <dwarf.h>
#include <elfutils/libdw.h>
#include <fcntl.h>
#include <gelf.h>
#include <unistd.h>

namespace {

struct TRoutine {
  quint64 Start, Size;
};

// The function symbols and the link base, straight from the symbol table.
bool ReadRoutines(const QString& fileName, quint64& linkBase, std::vector<TRoutine>& routines) {
  elf_version(EV_CURRENT);
  const int fd = open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  Elf* elf = elf_begin(fd, ELF_C_READ, nullptr);
  size_t headers = 0;
  quint64 lowest = ~quint64(0);
  if (elf && elf_getphdrnum(elf, &headers) == 0)
    for (size_t i = 0; i < headers; ++i) {
      GElf_Phdr header;
      if (gelf_getphdr(elf, int(i), &header) && header.p_type == PT_LOAD)
        lowest = qMin<quint64>(lowest, header.p_vaddr);
    }
  linkBase = lowest & ~quint64(kRtModulePageSize - 1);
  for (Elf_Scn* section = elf ? elf_nextscn(elf, nullptr) : nullptr; section; section = elf_nextscn(elf, section)) {
    GElf_Shdr header;
    if (!gelf_getshdr(section, &header) || header.sh_type != SHT_SYMTAB || header.sh_entsize == 0) continue;
    Elf_Data* data = elf_getdata(section, nullptr);
    for (size_t i = 0; data && i < header.sh_size / header.sh_entsize; ++i) {
      GElf_Sym symbol;
      if (gelf_getsym(data, int(i), &symbol) && GELF_ST_TYPE(symbol.st_info) == STT_FUNC && symbol.st_size > 0 &&
          symbol.st_shndx != SHN_UNDEF)
        routines.push_back({symbol.st_value, symbol.st_size});
    }
  }
  if (elf) elf_end(elf);
  close(fd);
  std::sort(routines.begin(), routines.end(), [](const TRoutine& a, const TRoutine& b) { return a.Start < b.Start; });
  return !routines.empty();
}

// A thunk (what adjusts `this` before it enters a virtual routine of a
// class with more than one base) is named by the routine it enters, as the
// debug file names it; clang's DWARF gives the thunk a subprogram of its own.
QString WithoutThunk(const QString& demangled) {
  for (const char* prefix : {"non-virtual thunk to ", "virtual thunk to ", "covariant return thunk to "})
    if (demangled.startsWith(QLatin1String(prefix))) return demangled.mid(qsizetype(qstrlen(prefix)));
  return demangled;
}

// A routine's name as printed: mangled names (linkage names, symbols) are
// demangled and shown as a crash log shows them; a DWARF name stays as it is.
QString RoutineText(const QString& printed) {
  if (printed == QLatin1String("??")) return {};
  if (!printed.startsWith(QLatin1String("_Z"))) return printed;
  const auto [scope, name] = SplitQualifiedName(WithoutThunk(DemangledName(printed.toUtf8().constData())));
  return name.isEmpty() ? scope : scope + QLatin1Char('.') + name;
}

// "file:line[:column]", "??:0" when unknown.
void ReadPlace(const QString& printed, TCodeFrame& frame) {
  const QStringList parts = printed.split(QLatin1Char(':'));
  if (parts.size() < 2 || parts[0] == QLatin1String("??")) return;
  frame.Line = parts[1].toInt();
  if (frame.Line > 0) frame.SourceFile = QFileInfo(parts[0]).fileName();
}

// Where the own name starts in "scope.name": after the last "." outside brackets.
qsizetype OwnNameStart(const QString& name) {
  int depth = 0;
  qsizetype start = 0;
  for (qsizetype i = 0; i < name.size(); ++i) {
    const QChar c = name[i];
    if (c == QLatin1Char('<') || c == QLatin1Char('(')) ++depth;
    if (c == QLatin1Char('>') || c == QLatin1Char(')')) depth = qMax(0, depth - 1);
    if (depth == 0 && c == QLatin1Char('.')) start = i + 1;
  }
  return start;
}

// The name without template arguments ("f<int>" gives "f", "operator()<int>"
// "operator()", "operator< <int>" "operator<"); the brackets of an
// operator's own name stay, and a conversion operator's type is left whole.
QString WithoutTemplateArguments(const QString& name) {
  static const QRegularExpression operatorName(
      QStringLiteral("^operator(\\(\\)|\\[\\]|<=>|<<=|>>=|<<|>>|<=|>=|->\\*?|<|>)"));
  static const QRegularExpression namedOperator(QStringLiteral("^operator\\s*[A-Za-z_]"));
  if (namedOperator.match(name).hasMatch()) return name;
  const QRegularExpressionMatch own = operatorName.match(name);
  const qsizetype from = own.hasMatch() ? own.capturedEnd() : 0;
  QString bare = name.left(from);
  int depth = 0;
  for (const QChar c : name.mid(from)) {
    if (c == QLatin1Char('<')) ++depth;
    if (depth == 0) bare += c;
    if (c == QLatin1Char('>')) depth = qMax(0, depth - 1);
  }
  return bare.trimmed();
}

// The first routine DIE under `parent` whose code holds the address, and the
// inlined calls in it that hold it: the DIEs from the routine inwards.
bool FindCodeChain(Dwarf_Die& parent, Dwarf_Addr address, bool inCode, QList<Dwarf_Die>& chain) {
  Dwarf_Die child;
  if (dwarf_child(&parent, &child) != 0) return false;
  do {
    const int tag = dwarf_tag(&child);
    const bool holds = dwarf_haspc(&child, address) == 1;
    if (tag == DW_TAG_subprogram && !inCode && holds) {
      chain.append(child);
      FindCodeChain(child, address, true, chain);
      return true;
    }
    if (tag == DW_TAG_inlined_subroutine && inCode && holds) {
      chain.append(child);
      FindCodeChain(child, address, true, chain);
      return true;
    }
    // Outside code, a routine may lie in any scope: in a class declared in
    // a block of another routine too.
    const bool scope = tag == DW_TAG_namespace || tag == DW_TAG_class_type || tag == DW_TAG_structure_type ||
                       (!inCode && (tag == DW_TAG_subprogram || tag == DW_TAG_lexical_block));
    const bool block =
        inCode && (tag == DW_TAG_lexical_block || tag == DW_TAG_try_block || tag == DW_TAG_catch_block) && holds;
    if ((scope || block) && FindCodeChain(child, address, inCode, chain)) return true;
  } while (dwarf_siblingof(&child, &child) == 0);
  return false;
}

// The compilation units in the order of the DWARF data.
QList<Dwarf_Die> CompileUnits(Dwarf* dwarf) {
  QList<Dwarf_Die> units;
  Dwarf_CU* unit = nullptr;
  Dwarf_Half version = 0;
  uint8_t unitType = 0;
  Dwarf_Die unitDie, subDie;
  while (dwarf_get_units(dwarf, unit, &unit, &version, &unitType, &unitDie, &subDie) == 0)
    if (unitType == DW_UT_compile) units.append(unitDie);
  return units;
}

// The line and file of the unit's row for the address: none for a row of
// line 0 (the data's "no source line") or where the unit has no row.
void ReadInnermostLine(Dwarf_Die& unit, Dwarf_Addr address, TCodeFrame& frame) {
  Dwarf_Line* line = dwarf_getsrc_die(&unit, address);
  int number = 0;
  if (!line || dwarf_lineno(line, &number) != 0 || number <= 0) return;
  const char* file = dwarf_linesrc(line, nullptr, nullptr);
  frame.Line = number;
  frame.SourceFile = file ? QFileInfo(QFile::decodeName(file)).fileName() : QString();
}

// A routine's name as the DWARF data gives it; a routine with a linkage
// name alone (the thunk clang writes for a virtual routine of a second base,
// with the routine's code inlined in it) is named by the routine it enters.
QString RoutineName(Dwarf_Die& routine) {
  if (const char* name = dwarf_diename(&routine)) return QString::fromUtf8(name);
  Dwarf_Attribute attribute;
  const char* linkage = dwarf_formstring(dwarf_attr_integrate(&routine, DW_AT_linkage_name, &attribute));
  return linkage ? RoutineText(QString::fromUtf8(linkage)) : QStringLiteral("??");
}

QList<TCodeFrame> DwarfFramesAt(QList<Dwarf_Die>& units, Dwarf_Addr address) {
  // The code is the first routine's that holds it, with the lines of that
  // routine's unit, as in the debug file: the linker keeps one copy of a
  // routine that several units define and points the others' data at it,
  // and their routines and lines may differ.
  Dwarf_Die* unit = nullptr;
  QList<Dwarf_Die> chain;
  for (Dwarf_Die& candidate : units)
    if (dwarf_haspc(&candidate, address) == 1 && FindCodeChain(candidate, address, false, chain)) {
      unit = &candidate;
      break;
    }
  if (!unit) return {};
  Dwarf_Files* files = nullptr;
  size_t count = 0;
  if (dwarf_getsrcfiles(unit, &files, &count) != 0) files = nullptr;
  QList<TCodeFrame> frames;
  for (qsizetype i = chain.size() - 1; i >= 0; --i) {
    TCodeFrame frame;
    frame.Procedure = RoutineName(chain[i]);
    if (i + 1 < chain.size()) {
      Dwarf_Attribute attribute;
      Dwarf_Word value = 0;
      if (dwarf_formudata(dwarf_attr(&chain[i + 1], DW_AT_call_line, &attribute), &value) == 0) frame.Line = int(value);
      const char* file = files && dwarf_formudata(dwarf_attr(&chain[i + 1], DW_AT_call_file, &attribute), &value) == 0
                             ? dwarf_filesrc(files, value, nullptr, nullptr)
                             : nullptr;
      if (file && frame.Line > 0) frame.SourceFile = QFileInfo(QFile::decodeName(file)).fileName();
    } else {
      ReadInnermostLine(*unit, address, frame);
    }
    frames.append(frame);
  }
  return frames;
}

} // namespace

QList<QList<TCodeFrame>> DwarfFrames(const QString& program, const std::vector<quint64>& addresses) {
  QList<QList<TCodeFrame>> frames;
  const int fd = open(QFile::encodeName(program).constData(), O_RDONLY | O_CLOEXEC);
  Dwarf* dwarf = fd >= 0 ? dwarf_begin(fd, DWARF_C_READ) : nullptr;
  QList<Dwarf_Die> units = dwarf ? CompileUnits(dwarf) : QList<Dwarf_Die>();
  for (quint64 address : addresses)
    frames.append(dwarf ? DwarfFramesAt(units, address) : QList<TCodeFrame>());
  if (dwarf) dwarf_end(dwarf);
  if (fd >= 0) close(fd);
  return frames;
}

std::optional<TSampledProgram> SampleCodeAddresses(const QString& program, int count, quint64 seed) {
  TSampledProgram sampled;
  std::vector<TRoutine> routines;
  if (!ReadRoutines(program, sampled.LinkBase, routines)) return std::nullopt;
  sampled.Routines = qsizetype(routines.size());
  quint64 state = 0x9E3779B97F4A7C15ull + seed * 0xD1B54A32D192ED03ull;
  auto next = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return state >> 33;
  };
  for (int i = 0; i < count; ++i) {
    const TRoutine& routine = routines[next() % routines.size()];
    sampled.Addresses.push_back(routine.Start + next() % routine.Size);
  }
  return sampled;
}

QStringList ToolCommand(const QString& program, const std::vector<quint64>& addresses) {
  // Names as the data has them (mangled where they are): a DWARF name and a
  // demangled linkage name would look alike otherwise.
  QStringList command{QStringLiteral("eu-addr2line"), QStringLiteral("-a"), QStringLiteral("-f"),
                      QStringLiteral("-i"),           QStringLiteral("-e"), program};
  for (quint64 address : addresses)
    command << QStringLiteral("0x%1").arg(address, 0, 16);
  return command;
}

QList<QList<TCodeFrame>> ParseToolFrames(const QByteArray& output) {
  // Per address: the address; then pairs of a routine line and a place line,
  // innermost first. The first routine line of an inline chain reads
  // "callee inlined at file:line in routine", or "callee inlined from file
  // in routine" where the data has no line of the call (clang's, for the
  // initializers of a file's variables and a thunk's call).
  QList<QList<TCodeFrame>> frames;
  bool routineNext = false;
  for (const QString& line : QString::fromUtf8(output).split(QLatin1Char('\n'))) {
    if (line.startsWith(QLatin1String("0x"))) {
      frames.emplaceBack();
      routineNext = true;
    } else if (frames.isEmpty() || line.isEmpty()) {
      continue;
    } else if (routineNext) {
      qsizetype inlined = line.indexOf(QLatin1String(" inlined at "));
      if (inlined < 0) inlined = line.indexOf(QLatin1String(" inlined from "));
      frames.last().append({RoutineText(inlined < 0 ? line : line.left(inlined)), QString(), 0});
      routineNext = false;
    } else {
      ReadPlace(line, frames.last().last());
      routineNext = true;
    }
  }
  return frames;
}

namespace {

// Whether the first routine entry under `parent` whose code holds the
// address (outside code, in any scope a routine may lie in) lies inside a
// namespace entry; false also when there is none.
bool RoutineInNamespace(Dwarf_Die& parent, Dwarf_Addr address, bool inNamespace, bool& found) {
  Dwarf_Die child;
  if (dwarf_child(&parent, &child) != 0) return false;
  do {
    const int tag = dwarf_tag(&child);
    if (tag == DW_TAG_subprogram && dwarf_haspc(&child, address) == 1) {
      found = true;
      return inNamespace;
    }
    const bool scope = tag == DW_TAG_namespace || tag == DW_TAG_class_type || tag == DW_TAG_structure_type ||
                       tag == DW_TAG_subprogram || tag == DW_TAG_lexical_block;
    if (scope) {
      const bool inside = RoutineInNamespace(child, address, inNamespace || tag == DW_TAG_namespace, found);
      if (found) return inside;
    }
  } while (dwarf_siblingof(&child, &child) == 0);
  return false;
}

} // namespace

QList<TToolScopes> ToolScopes(const QString& program, const std::vector<quint64>& addresses) {
  QList<TToolScopes> checks;
  const int fd = open(QFile::encodeName(program).constData(), O_RDONLY | O_CLOEXEC);
  Dwarf* dwarf = fd >= 0 ? dwarf_begin(fd, DWARF_C_READ) : nullptr;
  for (quint64 address : addresses) {
    TToolScopes check;
    Dwarf_Die unit;
    if (dwarf && dwarf_addrdie(dwarf, address, &unit)) {
      Dwarf_Die* scopes = nullptr;
      check.Found = dwarf_getscopes(&unit, address, &scopes) > 0;
      free(scopes);
      bool found = false;
      check.RoutineInNamespace = RoutineInNamespace(unit, address, false, found);
    }
    checks.append(check);
  }
  if (dwarf) dwarf_end(dwarf);
  if (fd >= 0) close(fd);
  return checks;
}

QList<TCodeFrame> LocationFrames(const TRtLocationInfo& location) {
  QList<TCodeFrame> frames;
  for (const TRtInlineFrame& frame : location.Inlined)
    frames.append({frame.Procedure, frame.Line > 0 ? frame.SourceFile : QString(), qMax(0, frame.Line)});
  frames.append({location.Procedure, location.Line > 0 ? location.SourceFile : QString(), qMax(0, location.Line)});
  return frames;
}

// An inheriting constructor's symbol is named "Derived.Base", its DWARF entry
// "Derived": the scope's own name stands for the routine.
bool IsInheritingConstructorOf(const QString& ours, const QString& tool) {
  const qsizetype ownStart = OwnNameStart(ours);
  if (ownStart == 0) return false;
  const QString scope = ours.left(ownStart - 1);
  return scope.mid(OwnNameStart(scope)) == tool;
}

// GCC's DWARF names the constructor of an unnamed class "<constructor>"; its
// symbol demangles as "Outer::{unnamed type#1}.Outer".
bool IsUnnamedClassConstructor(const QString& ours, const QString& tool) {
  const qsizetype ownStart = OwnNameStart(ours);
  return tool == QLatin1String("<constructor>") && ownStart > 0 && ours.left(ownStart - 1).endsWith(QLatin1Char('}')) &&
         ours.left(ownStart - 1).contains(QLatin1String("{unnamed type#"));
}

// A conversion operator's DWARF name spells its type as the source does
// (often a member typedef: "operator QStringBuilder<…>::ConvertTo"), its
// symbol the type itself ("operator QByteArray").
bool IsConversionOperator(const QString& name) {
  static const QRegularExpression conversion(QStringLiteral("^operator [A-Za-z_]"));
  static const QRegularExpression allocation(QStringLiteral("^operator (new|delete)\\b"));
  return conversion.match(name).hasMatch() && !allocation.match(name).hasMatch();
}

bool SameRoutine(const QString& ours, const QString& tool) {
  if (ours == tool || IsUnnamedClassConstructor(ours, tool)) return true;
  if (OwnNameStart(tool) != 0) return false;
  // A DWARF name spells template arguments otherwise than the demangled
  // symbol names ("const QString&" for "QString const&").
  const QString own = ours.mid(OwnNameStart(ours));
  return own == tool || WithoutTemplateArguments(own) == WithoutTemplateArguments(tool) ||
         IsInheritingConstructorOf(ours, tool) || (IsConversionOperator(own) && IsConversionOperator(tool));
}

bool SameFrames(const QList<TCodeFrame>& ours, const QList<TCodeFrame>& tool) {
  if (ours.size() != tool.size()) return false;
  for (qsizetype i = 0; i < ours.size(); ++i) {
    if (!SameRoutine(ours[i].Procedure, tool[i].Procedure) || ours[i].Line != tool[i].Line) return false;
    if (tool[i].Line > 0 && ours[i].SourceFile != tool[i].SourceFile) return false;
  }
  return true;
}

bool SameInnermostPlace(const QList<TCodeFrame>& ours, const QList<TCodeFrame>& tool) {
  if (ours.isEmpty() || tool.isEmpty()) return false;
  const TCodeFrame &own = ours.front(), &named = tool.front();
  return own.Line == named.Line && (named.Line <= 0 || own.SourceFile == named.SourceFile);
}

bool SameInnermostFrame(const QList<TCodeFrame>& ours, const QList<TCodeFrame>& tool) {
  return SameInnermostPlace(ours, tool) && SameRoutine(ours.front().Procedure, tool.front().Procedure);
}

bool SameFramesAsDwarf(const QList<TCodeFrame>& ours, const QList<TCodeFrame>& dwarf) {
  if (ours.size() != dwarf.size() || ours.isEmpty()) return false;
  for (qsizetype i = 0; i < ours.size(); ++i)
    if (!SameRoutine(ours[i].Procedure, dwarf[i].Procedure) || ours[i].Line != dwarf[i].Line ||
        ours[i].SourceFile != dwarf[i].SourceFile)
      return false;
  return true;
}

QString FramesText(const QList<TCodeFrame>& frames) {
  QStringList parts;
  for (const TCodeFrame& frame : frames)
    parts << QStringLiteral("%1 %2:%3").arg(frame.Procedure, frame.SourceFile).arg(frame.Line);
  return parts.join(QLatin1String(" <- "));
}
