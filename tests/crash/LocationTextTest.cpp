/*
 * Tests that turn code addresses into location text. A table of hand-built locations checks each
 * form FormatLocationLines can produce: the bare address, unit and routine, line with offsets,
 * module name and chains of inlined routines. A second test resolves a real address of this
 * program through LocationText.
 */
#include "RaiseTargets.h"
#include "crash/RtDebug.h"
#include "tests/support/QStringPrinter.h"
#include <gtest/gtest.h>

namespace {

// Builds a location from plain C strings so each table row needs one call. An empty unit or source
// string leaves that field empty, which the "no unit" and "no line" rows rely on.
TRtLocationInfo Location(const char* unit, const char* procedure, quint32 procedureOffset, int line, qint32 lineOffset,
                         const char* source) {
  TRtLocationInfo location;
  location.Unit = QLatin1String(unit);
  location.Procedure = QLatin1String(procedure);
  location.ProcedureOffset = procedureOffset;
  location.Line = line;
  location.LineOffset = lineOffset;
  location.SourceFile = QLatin1String(source);
  return location;
}

TEST(LocationTextTest, FormatsEveryForm) {
  // Above 32 bits, so the 16-digit zero padding shows: it prints as 00005555DEADBEEF.
  const quintptr address = 0x5555DEADBEEF;
  const TRtLocationInfo inLine = Location("Unit", "TForm.Run", 0x20, 14, 6, "unit.pas");
  // A negative line offset prints as "- $3", not as a signed hex number.
  const TRtLocationInfo before = Location("Unit", "TForm.Run", 0x20, 14, -3, "unit.pas");
  const TRtLocationInfo noLine = Location("Unit", "TForm.Run", 0x1a, 0, 0, "");
  // With no unit there is no "Unit." prefix before the routine name.
  const TRtLocationInfo noUnit = Location("", "qVersion()", 2, 0, 0, "");
  // Two routines inlined into TForm.Run, which calls the outer one on its line 14.
  TRtLocationInfo inlined = Location("Unit", "TForm.Run", 0x20, 14, 6, "unit.pas");
  inlined.Inlined = {{QStringLiteral("TList.Get"), 40, QStringLiteral("list.h")},
                     {QStringLiteral("TForm.Item"), 9, QStringLiteral("form.h")}};
  // The innermost one's code on no source line (a row of line 0).
  TRtLocationInfo inlinedOnNoLine = inlined;
  inlinedOnNoLine.Inlined[0].Line = 0;
  // startLine is the routine's first line: 14 - 10 gives the "+ 4" after the file name, and 0
  // leaves it out. The module flag inserts the name padded to 12 characters.
  struct Case {
    const char* what;
    const TRtLocationInfo* location;
    int startLine;
    bool module, addressOffset, lineOffset;
    const char* text;
  };
  const Case cases[] = {
      {"no location", nullptr, 0, false, true, true, "[00005555DEADBEEF]"},
      {"no line", &noLine, 0, false, true, true, "[00005555DEADBEEF] Unit.TForm.Run + $1a"},
      {"no line, no offsets", &noLine, 0, false, false, false, "[00005555DEADBEEF] Unit.TForm.Run"},
      {"no unit", &noUnit, 0, false, true, true, "[00005555DEADBEEF] qVersion() + $2"},
      {"line 14 of a routine from line 10", &inLine, 10, false, true, true,
       "[00005555DEADBEEF] Unit.TForm.Run (Line 14, \"unit.pas\" + 4) + $6"},
      {"before the line's first address", &before, 10, false, true, true,
       "[00005555DEADBEEF] Unit.TForm.Run (Line 14, \"unit.pas\" + 4) - $3"},
      {"routine start unknown", &inLine, 0, false, true, true,
       "[00005555DEADBEEF] Unit.TForm.Run (Line 14, \"unit.pas\") + $6"},
      {"without offsets", &inLine, 10, false, false, false,
       "[00005555DEADBEEF] Unit.TForm.Run (Line 14, \"unit.pas\")"},
      {"with the module", &inLine, 10, true, true, false,
       "[00005555DEADBEEF]{Vimek       } Unit.TForm.Run (Line 14, \"unit.pas\") + $6"},
      {"with the module, no location", nullptr, 0, true, true, true, "[00005555DEADBEEF]{Vimek       }"},
      // Innermost first; the offsets count from the innermost line, the
      // routine's own line from its start.
      {"inlined routines", &inlined, 10, false, true, true,
       "[00005555DEADBEEF] Unit.TList.Get (Line 40, \"list.h\") + $6\n"
       "                   inlined in Unit.TForm.Item (Line 9, \"form.h\")\n"
       "                   inlined in Unit.TForm.Run (Line 14, \"unit.pas\" + 4)"},
      {"an inlined routine on no line", &inlinedOnNoLine, 10, false, true, true,
       "[00005555DEADBEEF] Unit.TList.Get\n"
       "                   inlined in Unit.TForm.Item (Line 9, \"form.h\")\n"
       "                   inlined in Unit.TForm.Run (Line 14, \"unit.pas\" + 4)"},
      {"inlined routines with the module, no offsets", &inlined, 10, true, false, false,
       "[00005555DEADBEEF]{Vimek       } Unit.TList.Get (Line 40, \"list.h\")\n"
       "                                 inlined in Unit.TForm.Item (Line 9, \"form.h\")\n"
       "                                 inlined in Unit.TForm.Run (Line 14, \"unit.pas\")"},
  };
  // The rows are joined with newlines, so each continuation row must match its indent exactly.
  // That is 19 spaces without the module and 33 with it, the width of the first row's prefix. The
  // case name labels any failure.
  for (const Case& c : cases)
    EXPECT_EQ(FormatLocationLines(address, c.location, c.startLine, QStringLiteral("Vimek"), c.module, c.addressOffset,
                                  c.lineOffset)
                  .join(QLatin1Char('\n')),
              QLatin1String(c.text))
        << c.what;
}

TEST(LocationTextTest, NamesAnAddressOfThisProgram) {
  // Eight bytes into ThrowFromOuter, so the address lies inside that function's code.
  const quintptr address = quintptr(&raisetargets::ThrowFromOuter) + 8;
  const QString text = LocationText(address, true, true, true);
  // Only the text up to "(Line " is compared, so the test does not fix the line number. The
  // address is rebuilt as 16 uppercase zero-padded hex digits.
  EXPECT_TRUE(text.startsWith(QLatin1Char('[') +
                              QStringLiteral("%1").arg(quint64(address), 16, 16, QLatin1Char('0')).toUpper() +
                              QStringLiteral("]{test_crash  } RaiseTargets.raisetargets.ThrowFromOuter (Line ")))
      << text.toStdString();
  // The source file name is checked separately because it follows the unfixed line number.
  EXPECT_TRUE(text.contains(QStringLiteral("\"RaiseTargets.cpp\""))) << text.toStdString();
  // An address no module holds.
  EXPECT_EQ(LocationText(0x10, false, true, true), QStringLiteral("[0000000000000010]"));
}

} // namespace
