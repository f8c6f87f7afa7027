#pragma once
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <utility>

// What the binary debug file of an ELF program is made from: its compilation
// units' code ranges, its function symbols, its line table and the calls the
// compiler inlined, read from the symbol table and the DWARF data with
// elfutils.

struct TElfDebugFacts {
  struct TUnitRange {
    quint64 Start = 0, End = 0;
    QString Name; // the source file's name without folder and extension
  };
  struct TSymbol {
    quint64 Start = 0, Size = 0;
    QString Name;      // demangled
    QByteArray Raw;    // as the symbol table has it
    bool Weak = false; // a weak symbol: another definition may take its name
  };
  struct TLine {
    quint64 Address = 0;
    int Line = 0;
    QString File; // without folder
    bool EndSequence = false;
    qsizetype Unit = -1; // in UnitCode; -1: a row of any unit
  };
  using TRanges = QList<std::pair<quint64, quint64>>; // [start, end), ascending
  // A routine with code of its own, as the DWARF data describes it.
  struct TRoutine {
    TRanges Ranges;
    QByteArray LinkageName; // mangled; empty when the data has none
    QString Scope, Name;    // without linkage name: the DWARF name, as SplitQualifiedName parts
    qsizetype Unit = -1;    // in UnitCode
  };
  // A call whose callee the compiler put into the caller's code.
  struct TInlineCall {
    TRanges Ranges;        // the callee's code here, within its caller's
    qsizetype Routine = 0; // the routine whose code holds it
    qsizetype Caller = -1; // the inlined call whose code holds it; -1 for the routine's own code
    QString Scope, Name;   // the callee, as SplitQualifiedName parts
    QString CallFile;      // where the call stands: file without folder, and line
    int CallLine = 0;
  };
  quint64 LinkBase = 0; // the lowest loaded segment's address, rounded down to its page
  QList<TUnitRange> Units;
  QList<TSymbol> Symbols; // in address order
  QList<TLine> Lines;
  // At the start of each code range of a unit, the unit's running row (or
  // one without a line): a row of the data at the same address goes after.
  QList<TLine> RangeStarts;
  // Each compilation unit's code ranges, in the order read. The linker keeps
  // one copy of a routine that several units define and points the others'
  // DWARF data at it: the code belongs to the unit of the first routine that
  // claims it, else to the first unit that claims it (a unit may claim code
  // with rows of its own but no routine, as for a thunk, where another
  // unit's routine holds the calls inlined there).
  QList<QList<std::pair<quint64, quint64>>> UnitCode;
  // In the order of the DWARF data, where code that two routines claim (the
  // compiler folded identical routines into one) is the first one's.
  QList<TRoutine> Routines;
  QList<TInlineCall> InlineCalls; // each after the call that holds it
};

// Qt's containers move these by their bytes: a large program has millions of them.
Q_DECLARE_TYPEINFO(TElfDebugFacts::TUnitRange, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(TElfDebugFacts::TSymbol, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(TElfDebugFacts::TLine, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(TElfDebugFacts::TRoutine, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(TElfDebugFacts::TInlineCall, Q_RELOCATABLE_TYPE);

// Reads the facts of the ELF file; false with a reason when it is no ELF file.
bool ReadElfDebugFacts(const QString& fileName, TElfDebugFacts& facts, QString& error);

// The binary debug data of the facts. Each address is stored as its
// link-time address less LinkBase less 4096, so that a running module's
// "address - base - 4096" finds it, base being its lowest mapped address.
QByteArray BinaryDebugData(const TElfDebugFacts& facts, const QString& moduleName);

// A demangled function name as its scope and its own name, without return
// type, parameters and qualifiers: "ns::TClass::Method(int) const" gives
// ("ns::TClass", "Method"); a name without scope gives ("", name).
std::pair<QString, QString> SplitQualifiedName(const QString& demangled);
