// The competition pickers (leagues, teams, competitors) show their longest
// names whole, within the screen.
#include "registers/competitions/fCDruzstvaPretekarov.h"
#include "registers/competitions/fCLig.h"
#include "registers/competitions/fCPretekari.h"
#include "tests/registers/common/NamesWhole.h"
#include "tests/registers/common/RegisterTestSupport.h"
#include "tests/support/PinnedFont.h"

namespace {

// Measures the pickers' widths under one pinned font, so the result does not depend on the host's
// default font.
class CompetitionPickers : public RegisterTest {
protected:
  void SetUp() override {
    RegisterTest::SetUp();
    QApplication::setFont(QFont(PinnedFontFamily(), 9));
    // The names are long and full of diacritics. The team's row for 2026 ties it to league 1,
    // which gives the teams' LIGA column a value.
    for (const char* sql :
         {"insert into c_lig (jedin,nazov) values (1,'Liga Stredoslovenských Štiavnických a Hodrušských')",
          "insert into c_druzstva_pretekarov (jedin,nazov) values (1,'Družstvo MO SRZ Kysucké Nové Mesto – Štuky ŠK')",
          "insert into c_druzstva_pretekarov_pc (c_druzstva_pretekarov,rok,c_lig,cislo) values (1,2026,1,7)",
          "insert into c_pretekari (jedin,priezvisko,meno,c_druzstva_pretekarov,c_lig) "
          "values (1,'KOLÁROVIČOVÁ-ŠŤASTNOVSKÁ','Ľudmila Alžbeta Mária',1,1)"})
      Exec(QString::fromUtf8(sql));
  }
  void TearDown() override {
    // Restores the font captured in appFont, which is initialised when the fixture is constructed,
    // before SetUp changes the font.
    QApplication::setFont(appFont);
    RegisterTest::TearDown();
  }
  QFont appFont = QApplication::font();
};

TEST_F(CompetitionPickers, ShowTheLongestNamesWholeWithinTheScreen) {
  {
    SCOPED_TRACE("leagues");
    TfrmCLig leagues(nullptr, 2026);
    // Each picker is checked only on the named columns that carry the long text.
    ExpectNamesWholeInPicker(leagues, {QStringLiteral("NAZOV")});
  }
  {
    SCOPED_TRACE("teams");
    TfrmCDruzstvaPretekarov teams(nullptr, 2026);
    ExpectNamesWholeInPicker(teams, {QStringLiteral("NAZOV"), QStringLiteral("LIGA")});
  }
  {
    SCOPED_TRACE("competitors");
    TfrmCPretekari competitors(nullptr, 2026);
    ExpectNamesWholeInPicker(competitors, {QStringLiteral("PRETEKAR")});
  }
}

} // namespace
