// Every amount a form computes from a quantity and a price (or a base and a
// rate) is the exact product rounded once to the cent, halves away from
// zero: the same in the edit that shows it, in the row that keeps it and in
// the print, in every form. The products end in half a cent, on either side
// of their binary form (7,35 × 5,50 is 40.4249999... in binary, 3,35 × 5,50
// 18.4250000...1).
#include "controls/IBCheckBox.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBDate.h"
#include "controls/IBEdit.h"
#include "core/DateTime.h"
#include "registers/accounting/fEFaktury.h"
#include "registers/accounting/fEFakturyPolozkyPridaj.h"
#include "registers/accounting/fEFakturyTlac.h"
#include "registers/accounting/fEPokladna.h"
#include "registers/accounting/fEPokladnaPridaj.h"
#include "registers/accounting/fEPokladnaTlac.h"
#include "registers/common/ChildGrid.h"
#include "registers/members/fEBrigady.h"
#include "registers/members/fEBrigadyPridaj.h"
#include "registers/members/fEPredmety.h"
#include "registers/members/fEPredmetyPridaj.h"
#include "registers/members/fEPredmetyTlac.h"
#include "registers/members/fERS.h"
#include "registers/members/fERSPridaj.h"
#include "registers/permits/fECeniny.h"
#include "registers/permits/fECeninyPridaj.h"
#include "registers/permits/fECeninyTlac.h"
#include "registers/permits/fEKrmenia.h"
#include "registers/permits/fEKrmeniaPridaj.h"
#include "registers/permits/fEPovolenkyUlovkyPridaj.h"
#include "registers/permits/fEPovolenkyVratenie.h"
#include "registers/permits/fEPovolenkyVrateniePridaj.h"
#include "registers/permits/fEZarybnovanieZdroj.h"
#include "registers/permits/fEZarybnovanieZdrojPridaj.h"
#include "registers/permits/fPUlovkySumarizacia.h"
#include "registers/permits/fPVlastnaProdukcia.h"
#include "tests/reports/print/PrintFormFixture.h"
#include <QtCore/QRegularExpression>
#include <QtWidgets/QLabel>
#include <map>

namespace {

// A product as typed, and what it comes to: the figure with three decimals
// first (where a form has an edit of three decimals for it), then the price;
// the product to the cent, its VAT at 10 % and the two together.
struct TCase {
  const char* name;
  QString quantity, price;
  QString product, vat, withVat;
};

const TCase kCases[] = {
    {"7,35 × 5,50", QStringLiteral("7,35"), QStringLiteral("5,50"), QStringLiteral("40,43"), QStringLiteral("4,04"),
     QStringLiteral("44,47")},
    {"3,35 × 5,50", QStringLiteral("3,35"), QStringLiteral("5,50"), QStringLiteral("18,43"), QStringLiteral("1,84"),
     QStringLiteral("20,27")},
    {"2,5 × 3,33", QStringLiteral("2,5"), QStringLiteral("3,33"), QStringLiteral("8,33"), QStringLiteral("0,83"),
     QStringLiteral("9,16")},
    {"1,005 × 1", QStringLiteral("1,005"), QStringLiteral("1"), QStringLiteral("1,01"), QStringLiteral("0,10"),
     QStringLiteral("1,11")},
    {"0,015 × 3", QStringLiteral("0,015"), QStringLiteral("3"), QStringLiteral("0,05"), QStringLiteral("0,01"),
     QStringLiteral("0,06")},
    {"-7,35 × 5,50", QStringLiteral("-7,35"), QStringLiteral("5,50"), QStringLiteral("-40,43"), QStringLiteral("-4,04"),
     QStringLiteral("-44,47")},
    // 0.16499999999999998 in binary, and so in its shortest digits too.
    {"0,03 × 5,50", QStringLiteral("0,03"), QStringLiteral("5,50"), QStringLiteral("0,17"), QStringLiteral("0,02"),
     QStringLiteral("0,19")},
};
constexpr int kCaseCount = int(std::size(kCases));

// One amount of a form for one case, as text ("40,43"): what its edit
// shows, what its row keeps and what its print shows; empty where the form
// has no such place.
struct TFigure {
  QString Shown, Stored, Printed;
};

// What a form made of one case: what it said instead of taking it (the
// figure it kept of what was typed, or its message), or its amounts by name.
struct TOutcome {
  QString Refusal;
  std::map<QString, TFigure> Figures;
};

// The decimals a typed number has.
int DecimalsOf(const QString& typed) {
  const qsizetype comma = typed.indexOf(QLatin1Char(','));
  return comma < 0 ? 0 : int(typed.size() - comma - 1);
}

// A stored amount as an edit shows it; a value that is no whole number of
// cents shows all its digits, so that a row keeping 40.425 is seen.
QString StoredText(const QVariant& value) {
  if (value.isNull()) return QStringLiteral("(null)");
  const double amount = value.toDouble();
  static const QLocale slovak(QLocale::Slovak, QLocale::Slovakia);
  if (std::fabs(amount * 100 - std::round(amount * 100)) > 1e-6) return QString::number(amount, 'g', 17);
  return slovak.toString(amount, 'f', 2);
}

// A printed amount: the page's text without the groups' spaces and a currency sign.
QString PrintedAmount(QString text) {
  text.remove(QChar(0xA0)).remove(QStringLiteral(" €"));
  return text.trimmed();
}

class ComputedAmountsTest : public PrintFormFixture {
protected:
  void SetUp() override {
    PrintFormFixture::SetUp();
    UseShippedTemplates();
    ProgramSettings.ZO_JEDIN = 1;
    const char* const rows[] = {
        "insert into c_zo (jedin,cislo,nazov) values (1,100,'MO Vimek')",
        "insert into c_reviry_jux (jedin,rok,cislo,nazov,nazov_uplny,nazov_uplny2,c_zo) "
        "values (20,2026,'1-0100','Váh','Váh','Váh',1)",
        "insert into c_reviry_jux (jedin,rok,cislo,nazov,nazov_uplny,nazov_uplny2,c_zo) "
        "values (21,2026,'1-0200','Nitra','Nitra','Nitra',1)",
        "insert into c_zdroje_uhrad (jedin,nazov,do_vykazu_rady) values (1,'Rada',1)",
        "insert into c_druhy_dokladov (jedin,rok,skratka,nazov,typ) values (30,2026,'PD','Pokladňa',1)",
        "insert into c_druhy_dokladov (jedin,rok,skratka,nazov,typ) values (31,2026,'FV','Faktúry vystavené',11)",
        "insert into c_typy_brigad (jedin,rok,nazov) values (40,2026,'Úprava brehov')",
    };
    for (const char* sql : rows)
      Exec(QString::fromUtf8(sql));
    // One name of each kind per case, so that each case has a line of its own in every print.
    const char* const members[] = {"Adamec", "Baláž", "Cibula", "Dudáš", "Eliáš", "Fabian", "Gajdoš"};
    for (int i = 0; i < kCaseCount; ++i) {
      ExecNamed("insert into c_druhy_ryb (jedin,nazov,skratka,typ,cena,cislo) values (:J,:N,:S,1,1,:J)",
                {{QStringLiteral("J"), 100 + i},
                 {QStringLiteral("N"), QString::fromUtf8(kFish[i])},
                 {QStringLiteral("S"), QStringLiteral("R%1").arg(i)}});
      ExecNamed("insert into c_druhy_ryb (jedin,nazov,druh,skratka,typ,cena,cislo) values (:J,:N,'násada',:S,2,1,0)",
                {{QStringLiteral("J"), 110 + i},
                 {QStringLiteral("N"), QString(QString::fromUtf8(kFish[i]) + QStringLiteral(" násada"))},
                 {QStringLiteral("S"), QStringLiteral("N%1").arg(i)}});
      ExecNamed("insert into c_krmiv (jedin,rok,nazov) values (:J,2026,:N)",
                {{QStringLiteral("J"), 200 + i}, {QStringLiteral("N"), QString::fromUtf8(kFeeds[i])}});
      ExecNamed("insert into c_ceniny (jedin,rok,nazov,cena,odvod_jux) values (:J,2026,:N,1,0)",
                {{QStringLiteral("J"), 300 + i}, {QStringLiteral("N"), QString::fromUtf8(kStamps[i])}});
      memberKeys[i] = AddMember(QString::fromUtf8(members[i]), QStringLiteral("Ján"));
    }
  }

  static void Activate(TForm& f) {
    f.activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&f] { return f.isActiveWindow(); }, 30000)) << f.objectName().toStdString();
  }
  // Chooses a combo's row and leaves it, as a user picks it.
  static void Pick(TIBComboBox& combo, const QVariant& key) {
    combo.setFocus();
    combo.FindIt(key);
    QTest::keyClick(&combo, Qt::Key_Tab);
  }
  // Types a figure into an edit and leaves it; a figure the edit did not
  // take whole is the edit's refusal: what it holds instead.
  static QString Typed(TIBCurrencyEdit& edit, const QString& label, const QString& figure) {
    TypeInto(&edit, figure);
    const bool whole =
        std::fabs(edit.Value() - QString(figure).replace(QLatin1Char(','), QLatin1Char('.')).toDouble()) < 1e-9;
    return whole ? QString() : QStringLiteral("%1 %2").arg(label, edit.text());
  }
  // The texts of the last preview's pages, in the order printed.
  QStringList PrintedPages() const {
    QStringList texts;
    if (previews.isEmpty()) return texts;
    for (const QStringList& page : previews.last().Pages)
      texts << page;
    return texts;
  }
  // The text `offset` places after the first text equal to `label` from
  // position `from`; empty when there is none.
  static QString After(const QStringList& texts, const QString& label, int offset, qsizetype from = 0) {
    const qsizetype at = texts.indexOf(label, from);
    return at < 0 || at + offset >= texts.size() ? QString() : PrintedAmount(texts[at + offset]);
  }
  // The answer of the print form: its preview, whose pages the fixture keeps.
  void PreviewNextPrint() {
    script.Then([](TForm& f) { static_cast<TfrmTlac&>(f).btnPreview->click(); });
  }
  QVariant Value(const QString& sql, int key) const { return Column(sql, {{QStringLiteral("J"), key}}).value(0); }

  // A catch line of a permit item: species, price, weight.
  struct TCatchLine {
    int species;
    QString price, weight;
  };
  // The lines entered through the return dialog of permit item `item`, one
  // add at a time ("+"), each through the catch dialog; the dialog's total
  // panel after them. Each line's outcome: its refusal, or its key and shown value.
  struct TCatchEntry {
    QString Refusal, Shown;
    int Key = 0;
  };
  QString EnterCatches(int item, const QList<TCatchLine>& lines, QList<TCatchEntry>& entries) {
    TfrmEPovolenkyVratenie list(nullptr, 2026);
    ShowActive(list);
    EXPECT_TRUE(list.list.LocateKey(item));
    QString total;
    script.Then([&](TForm& f) {
      Activate(f);
      auto& d = dynamic_cast<TfrmEPovolenkyVrateniePridaj&>(f);
      for (const TCatchLine& line : lines) {
        script.Then([&](TForm& c) {
          Activate(c);
          auto& dialog = dynamic_cast<TfrmEPovolenkyUlovkyPridaj&>(c);
          TCatchEntry entry;
          Pick(*dialog.eDBRyba, line.species);
          entry.Refusal = Typed(*dialog.eDBCenaMJ, QStringLiteral("Cena"), line.price);
          TypeInto(dialog.eDBPocet, QStringLiteral("1"));
          if (entry.Refusal.isEmpty()) entry.Refusal = Typed(*dialog.eDBVaha, QStringLiteral("Váha"), line.weight);
          entry.Shown = dialog.eDBSpolu->text();
          if (entry.Refusal.isEmpty()) {
            Submit(c, Qt::Key_F12);
            entry.Key = dialog.Jedin;
          } else {
            Press(c, Qt::Key_Escape);
          }
          entries.append(entry);
        });
        d.ulovky->Add();
      }
      total = d.sbPanels[3]->text();
      Press(f, Qt::Key_Escape);
    });
    QTest::keyClick(list.list.gr1, Qt::Key_O);
    return total;
  }
  // Two permits to return, each of a guest on his ground: item 61 of Horák on Váh, 63 of Novák on Nitra.
  void AddPermitsToReturn() {
    Exec(QStringLiteral("insert into e_povolenky (jedin,rok,typ_povolenky,cislo,datum,meno,priezvisko) "
                        "values (60,2026,1,1,'2026-05-02','Peter','Horák')"));
    Exec(QStringLiteral("insert into e_povolenky2 (jedin,e_povolenky,rok,typ_povolenky,typ_platby,cena,"
                        "doplnkovy_udaj,c_reviry_jux,c_zo) values (61,60,2026,1,0,20,'HP-1',20,1)"));
    Exec(QStringLiteral("insert into e_povolenky (jedin,rok,typ_povolenky,cislo,datum,meno,priezvisko) "
                        "values (62,2026,1,2,'2026-05-03','Jozef','Novák')"));
    Exec(QStringLiteral("insert into e_povolenky2 (jedin,e_povolenky,rok,typ_povolenky,typ_platby,cena,"
                        "doplnkovy_udaj,c_reviry_jux,c_zo) values (63,62,2026,1,0,20,'HP-2',21,1)"));
  }
  // The catch summary of the year, previewed: the texts of its pages.
  QStringList PrintCatchSummary() {
    TfrmPUlovkySumarizacia form(nullptr, 2026);
    form.eUspesnostZotrieditPodla->FindIt(2);
    PreviewNextPrint();
    form.btnZapisClick();
    return PrintedPages();
  }

public:
  // The catch lines, entered through the return dialog; printed in the
  // catch summary's table by ground and species.
  QList<TOutcome> CatchLines() {
    AddPermitsToReturn();
    QList<TCatchLine> lines;
    for (int i = 0; i < kCaseCount; ++i)
      lines.append({100 + i, kCases[i].price, kCases[i].quantity});
    QList<TCatchEntry> entries;
    EnterCatches(61, lines, entries);
    const QStringList printed = PrintCatchSummary();
    const qsizetype table = printed.indexOf(QStringLiteral("Úlovky podľa revírov"));
    QList<TOutcome> outcomes;
    for (int i = 0; i < entries.size(); ++i) {
      TOutcome outcome{entries[i].Refusal, {}};
      if (outcome.Refusal.isEmpty()) {
        // A row of the table: number and name of the ground, species, count, weight, value.
        outcome.Figures[QStringLiteral("Spolu")] = {
            entries[i].Shown,
            StoredText(Value(QStringLiteral("select spolu from e_ulovky where jedin=:J"), entries[i].Key)),
            After(printed, QString::fromUtf8(kFish[i]), 3, table)};
      }
      outcomes.append(outcome);
    }
    return outcomes;
  }

  // The feedings, each of its own feed, printed in the ground's report.
  QList<TOutcome> Feedings() {
    TfrmEKrmenia list(nullptr, 2026);
    ShowActive(list);
    QList<TOutcome> outcomes;
    QList<int> keys;
    for (int i = 0; i < kCaseCount; ++i) {
      script.Then([&, i](TForm& f) {
        Activate(f);
        auto& d = dynamic_cast<TfrmEKrmeniaPridaj&>(f);
        TOutcome outcome;
        d.eDBRevir->FindIt(20);
        d.eDBKrmivo->FindIt(200 + i);
        outcome.Refusal = Typed(*d.eDBJC, QStringLiteral("Jed. cena"), kCases[i].price);
        if (outcome.Refusal.isEmpty())
          outcome.Refusal = Typed(*d.eDBMnozstvo, QStringLiteral("Množstvo"), kCases[i].quantity);
        d.eDBMJ->setFocus();
        TypeText(d.eDBMJ, QStringLiteral("kg"));
        outcome.Figures[QStringLiteral("Spolu")].Shown = d.eDBSpolu->text();
        if (outcome.Refusal.isEmpty()) {
          Submit(f, Qt::Key_F12);
        } else {
          outcome.Figures.clear();
          Press(f, Qt::Key_Escape);
        }
        keys.append(d.Jedin);
        outcomes.append(outcome);
      });
      QTest::keyClick(list.list.gr1, Qt::Key_P);
    }
    TfrmPVlastnaProdukcia report(nullptr, 2026);
    script.Then([&](TForm& f) {
      Activate(f);
      report.eDBRevir->FindIt(20);
      Press(f, Qt::Key_F12);
    });
    PreviewNextPrint();
    report.ShowModal();
    const QStringList printed = PrintedPages();
    for (int i = 0; i < outcomes.size(); ++i) {
      if (!outcomes[i].Refusal.isEmpty()) continue;
      TFigure& figure = outcomes[i].Figures[QStringLiteral("Spolu")];
      figure.Stored = StoredText(Value(QStringLiteral("select spolu from e_krmenia where jedin=:J"), keys[i]));
      // A row of the feeding: date, feed, quantity, unit, unit price, value.
      figure.Printed = After(printed, QString::fromUtf8(kFeeds[i]), 4);
    }
    return outcomes;
  }

  // The stocking purchases, each of its own species, printed in the stocking
  // report: the figure with three decimals is the price (its edit's three).
  QList<TOutcome> StockingPurchases() {
    TfrmEZarybnovanieZdroj list(nullptr, 2026);
    ShowActive(list);
    QList<TOutcome> outcomes;
    QList<int> keys;
    for (int i = 0; i < kCaseCount; ++i) {
      const TCase& c = kCases[i];
      const bool fine = DecimalsOf(c.quantity) > 2;
      script.Then([&, i, fine](TForm& f) {
        Activate(f);
        auto& d = dynamic_cast<TfrmEZarybnovanieZdrojPridaj&>(f);
        TOutcome outcome;
        d.eDBDatum->SetDate(DateTime::EncodeDate(2026, 4, 1 + i));
        Pick(*d.eDBRyba, 110 + i);
        outcome.Refusal = Typed(*d.eDBCenaMJ, QStringLiteral("Cena za MJ"), fine ? c.quantity : c.price);
        if (outcome.Refusal.isEmpty())
          outcome.Refusal = Typed(*d.eDBMnozstvo, QStringLiteral("Množstvo"), fine ? c.price : c.quantity);
        d.eDBMJ->setFocus();
        TypeText(d.eDBMJ, QStringLiteral("ks"));
        d.eDBZdrojUhrady->FindIt(1);
        outcome.Figures[QStringLiteral("Spolu")].Shown = d.eDBSpolu->text();
        if (outcome.Refusal.isEmpty()) {
          Submit(f, Qt::Key_F12);
        } else {
          outcome.Figures.clear();
          Press(f, Qt::Key_Escape);
        }
        keys.append(d.Jedin);
        outcomes.append(outcome);
      });
      QTest::keyClick(list.list.gr1, Qt::Key_P);
    }
    PreviewNextPrint();
    QTest::keyClick(list.list.gr1, Qt::Key_T);
    const QStringList printed = PrintedPages();
    for (int i = 0; i < outcomes.size(); ++i) {
      if (!outcomes[i].Refusal.isEmpty()) continue;
      TFigure& figure = outcomes[i].Figures[QStringLiteral("Spolu")];
      figure.Stored =
          StoredText(Value(QStringLiteral("select spolu from e_zarybnovanie_zdroj where jedin=:J"), keys[i]));
      // A purchase's row: date, species (mark), quantity, unit, value.
      figure.Printed = After(printed, QStringLiteral("%1 násada (N%2)").arg(QString::fromUtf8(kFish[i])).arg(i), 3);
    }
    return outcomes;
  }

  // The items of one invoice at 10 % VAT, each of its own name, printed on the invoice.
  QList<TOutcome> InvoiceItems() {
    const int invoice = InsertRow(QStringLiteral("e_faktury_id"),
                                  QStringLiteral("insert into e_faktury (jedin,rok,typ,druh_dokladu,p1,p2,uhradene,"
                                                 "datum,odb_nazov,odb_mesto,dod_nazov,dod_mesto) values (:JEDIN,2026,"
                                                 "11,'FV',1,0,0,'2026-12-11','Obec','Košice','MO Vimek','Žilina')"),
                                  {});
    QList<TOutcome> outcomes;
    QList<int> keys;
    for (int i = 0; i < kCaseCount; ++i) {
      TfrmEFakturyPolozkyPridaj dialog;
      dialog.Faktura = invoice;
      script.Then([&, i](TForm& f) {
        Activate(f);
        auto& d = dynamic_cast<TfrmEFakturyPolozkyPridaj&>(f);
        TOutcome outcome;
        TypeInto(d.eDBNazov, QStringLiteral("Položka %1").arg(i + 1));
        TypeInto(d.eDBMJ, QStringLiteral("ks"));
        outcome.Refusal = Typed(*d.eDBMnozstvo, QStringLiteral("Množstvo"), kCases[i].quantity);
        if (outcome.Refusal.isEmpty())
          outcome.Refusal = Typed(*d.eDBMJZaklad, QStringLiteral("Cena bez DPH za MJ"), kCases[i].price);
        TypeInto(d.eDBSadzbaDPH, QStringLiteral("10"));
        outcome.Figures[QStringLiteral("bez DPH")].Shown = d.eSpoluZaklad->text();
        outcome.Figures[QStringLiteral("DPH")].Shown = d.eSpoluDPH->text();
        outcome.Figures[QStringLiteral("s DPH")].Shown = d.eSpolu->text();
        if (outcome.Refusal.isEmpty()) {
          Submit(f, Qt::Key_F12);
        } else {
          outcome.Figures.clear();
          Press(f, Qt::Key_Escape);
        }
        keys.append(d.Jedin);
        outcomes.append(outcome);
      });
      RunAddPasses(dialog);
    }
    TfrmEFaktury list(nullptr, 2026, 11, 19);
    list.list.btnRefreshClick();
    EXPECT_TRUE(list.list.LocateKey(invoice));
    TfrmEFakturyTlac print(&list, list.list, list.TypOd);
    PreviewNextPrint();
    print.btn1->click();
    const QStringList printed = PrintedPages();
    for (int i = 0; i < outcomes.size(); ++i) {
      if (!outcomes[i].Refusal.isEmpty()) continue;
      const QString sql = QStringLiteral("select %1 from e_faktury_polozky where jedin=:J");
      outcomes[i].Figures[QStringLiteral("bez DPH")].Stored =
          StoredText(Value(sql.arg(QStringLiteral("zaklad")), keys[i]));
      outcomes[i].Figures[QStringLiteral("DPH")].Stored = StoredText(Value(sql.arg(QStringLiteral("dph")), keys[i]));
      TFigure& total = outcomes[i].Figures[QStringLiteral("s DPH")];
      total.Stored = StoredText(Value(sql.arg(QStringLiteral("zaklad+dph")), keys[i]));
      // An item's row: name, quantity, unit, rate, unit price and line price with VAT.
      total.Printed = After(printed, QStringLiteral("Položka %1").arg(i + 1), 5);
    }
    return outcomes;
  }

  // The receipts of stamps, each of its own kind, valued in the register's
  // list (the row keeps price and quantity) and in the print of the movements.
  QList<TOutcome> StampReceipts() {
    TfrmECeniny list(nullptr, 2026);
    ShowActive(list);
    QList<TOutcome> outcomes;
    QList<int> keys;
    for (int i = 0; i < kCaseCount; ++i) {
      script.Then([&, i](TForm& f) {
        Activate(f);
        auto& d = dynamic_cast<TfrmECeninyPridaj&>(f);
        TOutcome outcome;
        Pick(*d.eDBCenina, 300 + i);
        Pick(*d.eDBClen, memberKeys[i]);
        const qsizetype before = Messages().size();
        outcome.Refusal = Typed(*d.eDBCena, QStringLiteral("Cena"), kCases[i].price);
        if (outcome.Refusal.isEmpty())
          outcome.Refusal = Typed(*d.eDBMnozstvo, QStringLiteral("Množstvo"), kCases[i].quantity);
        if (Messages().size() > before) outcome.Refusal = Messages().mid(before).join(QLatin1Char('|')).simplified();
        outcome.Figures[QStringLiteral("Spolu")].Shown = d.eSpolu->text();
        if (outcome.Refusal.isEmpty()) {
          Submit(f, Qt::Key_F12);
        } else {
          outcome.Figures.clear();
          Press(f, Qt::Key_Escape);
        }
        keys.append(d.Jedin);
        outcomes.append(outcome);
      });
      QTest::keyClick(list.list.gr1, Qt::Key_P);
    }
    list.list.btnRefreshClick();
    TfrmECeninyTlac print(&list, list.list);
    PreviewNextPrint();
    print.btn1->click();
    const QStringList printed = PrintedPages();
    TIBQuery& q = *list.list.ib1;
    for (int i = 0; i < outcomes.size(); ++i) {
      if (!outcomes[i].Refusal.isEmpty()) continue;
      TFigure& figure = outcomes[i].Figures[QStringLiteral("Spolu")];
      EXPECT_TRUE(list.list.LocateKey(keys[i]));
      figure.Stored = StoredText(q.FieldByName(QStringLiteral("CENA")).AsVariant());
      // A movement's row: number, date, kind, partner, quantity, price, value.
      figure.Printed = After(printed, QString::fromUtf8(kStamps[i]), 4);
    }
    return outcomes;
  }

  // Things lent to members, one member each: the dialog shows no value, the
  // register's list values each line and the summary print each member's.
  QList<TOutcome> LentItems() {
    TfrmEPredmety list(nullptr, 2026);
    ShowActive(list);
    QList<TOutcome> outcomes;
    QList<int> keys;
    for (int i = 0; i < kCaseCount; ++i) {
      script.Then([&, i](TForm& f) {
        Activate(f);
        auto& d = dynamic_cast<TfrmEPredmetyPridaj&>(f);
        TOutcome outcome;
        Pick(*d.eDBClen, memberKeys[i]);
        d.eDBNazov->setEditText(QStringLiteral("Vesta"));
        outcome.Refusal = Typed(*d.eDBCena, QStringLiteral("Cena predmetu"), kCases[i].price);
        if (outcome.Refusal.isEmpty())
          outcome.Refusal = Typed(*d.eDBMnozstvo, QStringLiteral("Požičané množstvo"), kCases[i].quantity);
        const qsizetype before = Messages().size();
        if (outcome.Refusal.isEmpty()) Press(f, Qt::Key_F12);
        if (Messages().size() > before) outcome.Refusal = Messages().mid(before).join(QLatin1Char('|')).simplified();
        if (f.isVisible()) Press(f, Qt::Key_Escape);
        keys.append(d.Jedin);
        outcomes.append(outcome);
      });
      QTest::keyClick(list.list.gr1, Qt::Key_P);
    }
    list.list.btnRefreshClick();
    TfrmEPredmetyTlac print(&list, list.list);
    PreviewNextPrint();
    print.btn2->click();
    const QStringList printed = PrintedPages();
    TIBQuery& q = *list.list.ib1;
    const char* const members[] = {"Adamec Ján", "Baláž Ján",  "Cibula Ján", "Dudáš Ján",
                                   "Eliáš Ján",  "Fabian Ján", "Gajdoš Ján"};
    for (int i = 0; i < outcomes.size(); ++i) {
      if (!outcomes[i].Refusal.isEmpty()) continue;
      TFigure& figure = outcomes[i].Figures[QStringLiteral("Spolu")];
      EXPECT_TRUE(list.list.LocateKey(keys[i]));
      figure.Stored = StoredText(q.FieldByName(QStringLiteral("SPOLU")).AsVariant());
      // A member's row: name, value of what he has not returned.
      figure.Printed = After(printed, QString::fromUtf8(members[i]), 1);
    }
    return outcomes;
  }

  // Work duty with a private car: 100 km at the consumption of the case's
  // first figure and the fuel price of its second. No print shows the cost.
  QList<TOutcome> WorkDutyCars() {
    TfrmEBrigady list(nullptr, 2026);
    ShowActive(list);
    QList<TOutcome> outcomes;
    QList<int> keys;
    for (int i = 0; i < kCaseCount; ++i) {
      script.Then([&, i](TForm& f) {
        Activate(f);
        auto& d = dynamic_cast<TfrmEBrigadyPridaj&>(f);
        TOutcome outcome;
        Pick(*d.eDBClen, memberKeys[i]);
        Pick(*d.eDBTypyBrigad, 40);
        d.eDBPopis->setEditText(QStringLiteral("Kosenie"));
        d.eDBSukromneVozidlo->SetCheckedValue(1);
        TypeInto(d.eDBKM, QStringLiteral("100"));
        outcome.Refusal = Typed(*d.eDBSpotreba, QStringLiteral("Spotreba"), kCases[i].quantity);
        if (outcome.Refusal.isEmpty())
          outcome.Refusal = Typed(*d.eDBCenaPaliva, QStringLiteral("Cena PHM"), kCases[i].price);
        outcome.Figures[QStringLiteral("Spolu")].Shown = d.eDBSpolu->text();
        if (outcome.Refusal.isEmpty()) {
          Submit(f, Qt::Key_F12);
        } else {
          outcome.Figures.clear();
          Press(f, Qt::Key_Escape);
        }
        keys.append(d.Jedin);
        outcomes.append(outcome);
      });
      QTest::keyClick(list.list.gr1, Qt::Key_P);
    }
    for (int i = 0; i < outcomes.size(); ++i)
      if (outcomes[i].Refusal.isEmpty())
        outcomes[i].Figures[QStringLiteral("Spolu")].Stored =
            StoredText(Value(QStringLiteral("select auto_spolu from e_brigady where jedin=:J"), keys[i]));
    return outcomes;
  }

  // A guard's inspection with a private car, as work duty: the dialog shows
  // the cost and keeps it nowhere; no print shows it.
  QList<TOutcome> InspectionCars() {
    TfrmERS list(nullptr, 2026);
    ShowActive(list);
    QList<TOutcome> outcomes;
    for (int i = 0; i < kCaseCount; ++i) {
      script.Then([&, i](TForm& f) {
        Activate(f);
        auto& d = dynamic_cast<TfrmERSPridaj&>(f);
        TOutcome outcome;
        TypeInto(d.eDBKM, QStringLiteral("100"));
        TypeInto(d.eDBNahrada, QStringLiteral("0"));
        outcome.Refusal = Typed(*d.eDBSpotreba, QStringLiteral("Spotreba"), kCases[i].quantity);
        if (outcome.Refusal.isEmpty())
          outcome.Refusal = Typed(*d.eDBCenaPaliva, QStringLiteral("Cena PHM"), kCases[i].price);
        if (outcome.Refusal.isEmpty()) outcome.Figures[QStringLiteral("Spolu")].Shown = d.eSpolu->text();
        Press(f, Qt::Key_Escape);
        outcomes.append(outcome);
      });
      QTest::keyClick(list.list.gr1, Qt::Key_P);
    }
    return outcomes;
  }

  // Cash movements whose base is the case's product, at 10 % VAT, each of
  // its own description, printed on their receipts.
  QList<TOutcome> CashMovements() {
    TfrmEPokladna list(nullptr, 2026, 1);
    ShowActive(list);
    QList<TOutcome> outcomes;
    QList<int> keys;
    for (int i = 0; i < kCaseCount; ++i) {
      script.Then([&, i](TForm& f) {
        Activate(f);
        auto& d = dynamic_cast<TfrmEPokladnaPridaj&>(f);
        TOutcome outcome;
        TypeInto(d.eDBSadzbaDPH, QStringLiteral("10"));
        outcome.Refusal = Typed(*d.eDBZaklad, QStringLiteral("Základ"), kCases[i].product);
        TypeInto(d.eDBPopis, QStringLiteral("Prípad %1").arg(i + 1));
        TypeInto(d.eDBNazov, QStringLiteral("Kováč Peter"));
        TypeInto(d.eDBMesto, QStringLiteral("Poprad"));
        outcome.Figures[QStringLiteral("DPH")].Shown = d.eDBDPH->text();
        outcome.Figures[QStringLiteral("s DPH")].Shown = d.eDBSpolu->text();
        if (outcome.Refusal.isEmpty()) {
          Submit(f, Qt::Key_F12);
        } else {
          outcome.Figures.clear();
          Press(f, Qt::Key_Escape);
        }
        keys.append(d.Jedin);
        outcomes.append(outcome);
      });
      QTest::keyClick(list.list.gr1, Qt::Key_P);
    }
    list.list.btnRefreshClick();
    list.list.gr1->CheckAll();
    TfrmEPokladnaTlac print(&list, list.list);
    PreviewNextPrint();
    print.btn1->click();
    const QStringList printed = PrintedPages();
    for (int i = 0; i < outcomes.size(); ++i) {
      if (!outcomes[i].Refusal.isEmpty()) continue;
      const QString sql = QStringLiteral("select %1 from e_pokladna where jedin=:J");
      TFigure& vat = outcomes[i].Figures[QStringLiteral("DPH")];
      TFigure& total = outcomes[i].Figures[QStringLiteral("s DPH")];
      vat.Stored = StoredText(Value(sql.arg(QStringLiteral("prijem_dph+vydaj_dph")), keys[i]));
      total.Stored = StoredText(Value(sql.arg(QStringLiteral("prijem+vydaj")), keys[i]));
      // Below the description: the four titles, then base, rate, VAT and total.
      const qsizetype at = printed.indexOf(QStringLiteral("Prípad %1").arg(i + 1));
      vat.Printed = After(printed, QStringLiteral("Spolu s DPH"), 3, at);
      total.Printed = After(printed, QStringLiteral("Spolu s DPH"), 4, at);
    }
    return outcomes;
  }

protected:
  static constexpr const char* kFish[] = {"Kapor", "Lieň", "Pleskáč", "Šťuka", "Sumec", "Zubáč", "Mrena"};
  static constexpr const char* kFeeds[] = {"Kukurica", "Pšenica", "Jačmeň", "Hrach", "Granule", "Šrot", "Otruby"};
  static constexpr const char* kStamps[] = {"Známka A", "Známka B", "Známka C", "Známka D",
                                            "Známka E", "Známka F", "Známka G"};
  int memberKeys[kCaseCount] = {};
};

// A figure of a form: which of the case's amounts it is and where the form
// has it (its edit, its row, its print).
struct TPlaces {
  QString name;
  QString TCase::*amount;
  bool shown, stored, printed;
};

// A form of the table: how it is driven, its figures, and the cases it does
// not take, with what it says instead.
struct TFormRow {
  const char* name;
  QList<TOutcome> (ComputedAmountsTest::*run)();
  std::vector<TPlaces> figures;
  std::map<int, QString> refusals;
};

TEST_F(ComputedAmountsTest, EveryFormRoundsTheSameProductOnceHalvesAwayFromZeroInItsEditItsRowAndItsPrint) {
  const TPlaces everywhere{QStringLiteral("Spolu"), &TCase::product, true, true, true};
  // Two decimals cannot hold 1,005 or 0,015: the edit refuses the third and keeps the two it took.
  const auto twoDecimals = [](const QString& label) {
    return std::map<int, QString>{{3, label + QStringLiteral(" 1,00")}, {4, label + QStringLiteral(" 0,01")}};
  };
  std::map<int, QString> stamps = twoDecimals(QStringLiteral("Množstvo"));
  stamps[5] = QStringLiteral("Hlásenie #1036 Hodnota nemôže byť záporná!");
  std::map<int, QString> lent = twoDecimals(QStringLiteral("Požičané množstvo"));
  lent[5] = QStringLiteral("Vrátené množstvo nemôže byť väčšie ako požičané množstvo!");
  const TFormRow forms[] = {
      {"catch line", &ComputedAmountsTest::CatchLines, {everywhere}, twoDecimals(QStringLiteral("Váha"))},
      {"feeding", &ComputedAmountsTest::Feedings, {everywhere}, twoDecimals(QStringLiteral("Množstvo"))},
      {"stocking purchase", &ComputedAmountsTest::StockingPurchases, {everywhere}, {}},
      // The invoice prints each item's price with VAT, and sums the bases and the VAT by rate.
      {"invoice item",
       &ComputedAmountsTest::InvoiceItems,
       {{QStringLiteral("bez DPH"), &TCase::product, true, true, false},
        {QStringLiteral("DPH"), &TCase::vat, true, true, false},
        {QStringLiteral("s DPH"), &TCase::withVat, true, true, true}},
       {}},
      // A movement keeps its price and quantity; its list values it.
      {"stamp receipt", &ComputedAmountsTest::StampReceipts, {everywhere}, stamps},
      // The dialog shows no value; the list values each line.
      {"lent item",
       &ComputedAmountsTest::LentItems,
       {{QStringLiteral("Spolu"), &TCase::product, false, true, true}},
       lent},
      // No print shows the car's cost; the inspection keeps it nowhere.
      {"work duty car",
       &ComputedAmountsTest::WorkDutyCars,
       {{QStringLiteral("Spolu"), &TCase::product, true, true, false}},
       twoDecimals(QStringLiteral("Spotreba"))},
      {"inspection car",
       &ComputedAmountsTest::InspectionCars,
       {{QStringLiteral("Spolu"), &TCase::product, true, false, false}},
       twoDecimals(QStringLiteral("Spotreba"))},
      // The base is the case's product; the movement computes its VAT at 10 % and the total.
      {"cash movement",
       &ComputedAmountsTest::CashMovements,
       {{QStringLiteral("DPH"), &TCase::vat, true, true, true},
        {QStringLiteral("s DPH"), &TCase::withVat, true, true, true}},
       {}},
  };
  for (const TFormRow& form : forms) {
    SCOPED_TRACE(form.name);
    Answer();
    const QList<TOutcome> outcomes = (this->*form.run)();
    ASSERT_EQ(outcomes.size(), kCaseCount);
    for (int i = 0; i < kCaseCount; ++i) {
      SCOPED_TRACE(kCases[i].name);
      const TOutcome& outcome = outcomes[i];
      const auto refused = form.refusals.find(i);
      if (refused != form.refusals.end()) {
        EXPECT_EQ(outcome.Refusal, refused->second);
        EXPECT_TRUE(outcome.Figures.empty());
        continue;
      }
      EXPECT_EQ(outcome.Refusal, QString());
      for (const TPlaces& places : form.figures) {
        SCOPED_TRACE(places.name.toStdString());
        const auto figure = outcome.Figures.find(places.name);
        ASSERT_NE(figure, outcome.Figures.end());
        const QString expected = kCases[i].*places.amount;
        EXPECT_EQ(figure->second.Shown, places.shown ? expected : QString());
        EXPECT_EQ(figure->second.Stored, places.stored ? expected : QString());
        EXPECT_EQ(figure->second.Printed, places.printed ? expected : QString());
      }
    }
  }
}

// The catch summary printed after catch lines whose values end in half a
// cent: each of its tables sums to the sum of the stored lines, and so do
// the year's total and the return dialog's panel. Horák's two lines are
// 7,35 kg at 5,50 (40,43) and 4,00 kg at 4,80 (19,20): 59,63 in his return.
TEST_F(ComputedAmountsTest, TheCatchSummarysTablesAndTheReturnsTotalAreTheSumsOfTheStoredLines) {
  AddPermitsToReturn();
  QList<TCatchEntry> entries;
  const QString horak = EnterCatches(
      61, {{100, QStringLiteral("5,50"), QStringLiteral("7,35")}, {103, QStringLiteral("4,80"), QStringLiteral("4")}},
      entries);
  const QString novak = EnterCatches(
      63, {{100, QStringLiteral("5,50"), QStringLiteral("3,35")}, {101, QStringLiteral("3,33"), QStringLiteral("2,5")}},
      entries);
  ASSERT_EQ(entries.size(), 4);
  for (const TCatchEntry& entry : entries)
    EXPECT_EQ(entry.Refusal, QString());
  EXPECT_EQ(QString(horak).replace(QChar(0xA0), QLatin1Char(' ')), QStringLiteral("Spolu v cene: 59,63 €"));
  EXPECT_EQ(QString(novak).replace(QChar(0xA0), QLatin1Char(' ')), QStringLiteral("Spolu v cene: 26,76 €"));
  QStringList lines;
  for (const QVariant& line : Column(QStringLiteral("select spolu from e_ulovky order by jedin")))
    lines.append(StoredText(line));
  EXPECT_EQ(lines, QStringList({QStringLiteral("40,43"), QStringLiteral("19,20"), QStringLiteral("18,43"),
                                QStringLiteral("8,33")}));
  const qint64 stored =
      Column(QStringLiteral("select cast(sum(spolu)*100 as integer) from e_ulovky")).value(0).toLongLong();
  EXPECT_EQ(stored, 8639);

  const QStringList printed = PrintCatchSummary();
  // Each table from its title to the next: every second figure of two
  // decimals is a value (after the weight); the year's total last.
  const QStringList titles{QStringLiteral("Úlovky podľa revírov"), QStringLiteral("Úlovky podľa rýb"),
                           QStringLiteral("Druhové zastúpenie"), QStringLiteral("Úspešnosť rybárov"),
                           QStringLiteral("Spolu za rok 2026")};
  // Four lines by ground and by species, three species, two anglers, the year.
  const int rows[] = {4, 4, 3, 2, 1};
  static const QRegularExpression money(QStringLiteral("^-?\\d{1,3}(\\x{00A0}\\d{3})*,\\d\\d$"));
  for (qsizetype t = 0; t < titles.size(); ++t) {
    SCOPED_TRACE(titles[t].toStdString());
    const qsizetype from = printed.indexOf(titles[t]);
    ASSERT_GE(from, 0) << printed.join(QLatin1Char('|')).toStdString();
    const qsizetype to = t + 1 < titles.size() ? printed.indexOf(titles[t + 1], from) : printed.size();
    QList<qint64> figures;
    for (qsizetype k = from; k < to; ++k)
      if (money.match(printed[k]).hasMatch())
        figures.append(QString(printed[k]).remove(QChar(0xA0)).remove(QLatin1Char(',')).toLongLong());
    ASSERT_EQ(figures.size(), 2 * rows[t]) << printed.mid(from, to - from).join(QLatin1Char('|')).toStdString();
    qint64 values = 0;
    for (qsizetype k = 1; k < figures.size(); k += 2)
      values += figures[k];
    EXPECT_EQ(values, stored) << printed.mid(from, to - from).join(QLatin1Char('|')).toStdString();
  }
}

// The stocking report after the purchases of the table: its total, the
// share of the payment source and the share of the species' kind are the
// sums of the purchases as stored and printed, each rounded once on its own
// (27,99; the products unrounded add up to 27,965).
TEST_F(ComputedAmountsTest, TheStockingReportsSumsAreTheSumsOfItsPurchases) {
  const QList<TOutcome> purchases = StockingPurchases();
  qint64 printedLines = 0;
  for (const TOutcome& purchase : purchases) {
    ASSERT_EQ(purchase.Refusal, QString());
    printedLines += QString(purchase.Figures.at(QStringLiteral("Spolu")).Printed).remove(QLatin1Char(',')).toLongLong();
  }
  EXPECT_EQ(printedLines, 2799);
  EXPECT_EQ(
      Column(QStringLiteral("select cast(sum(spolu)*100 as integer) from e_zarybnovanie_zdroj")).value(0).toLongLong(),
      2799);
  const QStringList printed = PrintedPages();
  EXPECT_EQ(After(printed, QStringLiteral("Spolu"), 1), QStringLiteral("27,99"));
  EXPECT_EQ(After(printed, QStringLiteral("Rada"), 1, printed.indexOf(QStringLiteral("Podiel zdrojov úhrady"))),
            QStringLiteral("27,99"));
  EXPECT_EQ(After(printed, QStringLiteral("násada"), 1, printed.indexOf(QStringLiteral("Podiel druhov rýb"))),
            QStringLiteral("27,99"));
}

} // namespace
