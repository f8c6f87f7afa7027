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
// sequence that `seed` chooses; none when the file is no ELF program with
// function symbols.
std::optional<TSampledProgram> SampleCodeAddresses(const QString& program, int count, quint64 seed = 0);

// The command naming the addresses, each with its frames innermost first.
QStringList ToolCommand(const QString& program, const std::vector<quint64>& addresses);
// The frames of each address in the command's output, innermost first.
QList<QList<TCodeFrame>> ParseToolFrames(const QByteArray& output);

// The frames at each link-time address as the DWARF data holds them, read
// directly: the first routine whose code holds the address, in the order of
// the units and at any depth of a unit's tree (eu-addr2line does not look
// into routines declared inside a class, such as a lambda's, and may read
// another unit that claims the same code), and in it the inlined calls whose
// code holds it. Innermost first, the innermost frame with the line and file
// of the routine's unit's row for the address (none for a row of line 0).
// Empty where no routine holds the address.
QList<QList<TCodeFrame>> DwarfFrames(const QString& program, const std::vector<quint64>& addresses);

// What eu-addr2line's lookup of the scopes at each address (libdw's scopes
// of the unit that holds it, which -i takes its inlined calls from) finds,
// beside where the DWARF data puts the routine whose code holds it. The
// lookup does not look into namespace entries, where clang writes a routine
// defined in a namespace that no earlier declaration names (GCC writes it
// at the unit's level): it then finds no scope, not even the routine.
struct TToolScopes {
  bool Found = false;              // the lookup found any scope
  bool RoutineInNamespace = false; // the routine's entry lies inside a namespace entry
};
QList<TToolScopes> ToolScopes(const QString& program, const std::vector<quint64>& addresses);

// The frames of a location, innermost first.
QList<TCodeFrame> LocationFrames(const TRtLocationInfo& location);
// One routine: the own names agree and, where the tool names a scope (from
// a linkage name), the scopes too. The tool names a routine without linkage
// name by its DWARF name alone, whose template arguments are spelt otherwise
// than in the symbol names, so those are not compared then.
bool SameRoutine(const QString& ours, const QString& tool);
// The same frames, level by level: routine, and file and line where the tool knows the line.
bool SameFrames(const QList<TCodeFrame>& ours, const QList<TCodeFrame>& tool);
// The same innermost frame (what a crash log's first line names): routine,
// and file and line where the tool knows the line.
bool SameInnermostFrame(const QList<TCodeFrame>& ours, const QList<TCodeFrame>& tool);
// The same file and line of the innermost frame.
bool SameInnermostPlace(const QList<TCodeFrame>& ours, const QList<TCodeFrame>& tool);
// The same frames as the DWARF data's, level by level: routine, line and file.
bool SameFramesAsDwarf(const QList<TCodeFrame>& ours, const QList<TCodeFrame>& dwarf);
// "routine file:line <- routine file:line ..." for a report.
QString FramesText(const QList<TCodeFrame>& frames);
