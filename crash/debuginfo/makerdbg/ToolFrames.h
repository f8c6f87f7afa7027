#pragma once
#include "crash/debuginfo/RtDebugSources.h"
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>
#include <vector>

// What the binary debug file is checked against: eu-addr2line (elfutils)
// naming code addresses of the same program with their inline chains, and
// code addresses sampled from the program's routines to ask it about.

// One frame of a code address.
struct TCodeFrame {
  QString Procedure;  // "scope.name" as a crash log shows it, or the name alone
  QString SourceFile; // without folder
  int Line = 0;       // 0 when unknown
};

struct TSampledProgram {
  quint64 LinkBase = 0; // the lowest loaded segment's address, rounded down to its page
  qsizetype Routines = 0;
  std::vector<quint64> Addresses; // link-time addresses
};

// `count` addresses inside the program's function symbols, spread by a fixed
// sequence; none when the file is no ELF program with function symbols.
std::optional<TSampledProgram> SampleCodeAddresses(const QString& program, int count);

// The command naming the addresses, each with its frames innermost first.
QStringList ToolCommand(const QString& program, const std::vector<quint64>& addresses);
// The frames of each address in the command's output, innermost first.
QList<QList<TCodeFrame>> ParseToolFrames(const QByteArray& output);

// The frames at each link-time address as the DWARF data holds them, read
// directly: the first routine of the address's unit (at any depth of its
// tree: eu-addr2line does not look into routines declared inside a class,
// such as a lambda's) whose code holds the address, and in it the inlined
// calls whose code holds it. Innermost first; the innermost frame's line is
// the line table's and left 0 here. Empty where no routine holds the address.
QList<QList<TCodeFrame>> DwarfFrames(const QString& program, const std::vector<quint64>& addresses);

// The frames of a location, innermost first.
QList<TCodeFrame> LocationFrames(const TRtLocationInfo& location);
// One routine: the own names agree and, where the tool names a scope (from
// a linkage name), the scopes too. The tool names a routine without linkage
// name by its DWARF name alone, whose template arguments are spelt otherwise
// than in the symbol names, so those are not compared then.
bool SameRoutine(const QString& ours, const QString& tool);
// The same frames, level by level: routine, and file and line where the tool knows the line.
bool SameFrames(const QList<TCodeFrame>& ours, const QList<TCodeFrame>& tool);
// The same frames as the DWARF data's, the innermost line being the line table's.
bool SameFramesAsDwarf(const QList<TCodeFrame>& ours, const QList<TCodeFrame>& dwarf, int innermostLine);
// "routine file:line <- routine file:line ..." for a report.
QString FramesText(const QList<TCodeFrame>& frames);
