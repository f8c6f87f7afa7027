/*
 * Drives the dialog for adding and editing a cash or bank movement through its list form. Each
 * test seeds kinds and rows, opens the list, queues a step with script.Then and then sends the key
 * that opens the dialog, so the queued step runs against the open dialog. The steps type into
 * fields, press save keys and record what the dialog showed. The assertions then compare those
 * records with the rows left in e_pokladna. MovementDialogTest adds typing and row-reading
 * helpers, and AmountTypingTest repeats one check for every typing order from AmountTypingOrders.
 */
#include "registers/accounting/fEPokladnaPridaj.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBDate.h"
#include "controls/IBEdit.h"
#include "controls/QPLBtn.h"
#include "registers/accounting/fEPokladna.h"
#include "tests/registers/accounting/AccountingTestSupport.h"
#include "tests/registers/accounting/AmountTypingOrders.h"

namespace {

class MovementDialogTest : public AccountingTest {
protected:
  // Every queued step receives the open form as a plain TForm; this reference cast throws
  // std::bad_cast if the key opened some other form instead of the movement dialog.
  static TfrmEPokladnaPridaj& Dialog(TForm& f) { return dynamic_cast<TfrmEPokladnaPridaj&>(f); }
  // Types a description and a base into a new movement and saves it with `key`.
  static void Fill(TForm& f, const QString& popis, const QString& zaklad, int key) {
    TfrmEPokladnaPridaj& d = Dialog(f);
    d.eDBPopis->setFocus();
    TypeText(d.eDBPopis, popis);
    // A name and a town are typed only when neither a member nor a partner is chosen. A chosen
    // member fills the name itself and makes it read-only, as
    // AMemberFillsTheAddressAndHidesThePartner records.
    if (KeyParam(*d.eDBClen).isNull() && KeyParam(*d.eDBPartneri).isNull()) {
      d.eDBNazov->setFocus();
      TypeText(d.eDBNazov, QStringLiteral("Kováč Peter"));
      d.eDBMesto->setFocus();
      TypeText(d.eDBMesto, QStringLiteral("Poprad"));
    }
    d.eDBZaklad->setFocus();
    TypeText(d.eDBZaklad, zaklad);
    // Tab leaves the base field before the save key, so the dialog reacts to a finished entry. In
    // the VAT test, the VAT and total read after Fill come from this.
    QTest::keyClick(d.eDBZaklad, Qt::Key_Tab);
    Press(f, key);
  }
  // Returns each stored row as "kind/P1/P2/typ" in insertion order, e.g. "PD/1/1/1" for the first
  // cash receipt. `where` is appended verbatim as an SQL condition.
  QStringList Stored(const QString& where = QStringLiteral("1=1")) const {
    return Rows(QStringLiteral("select druh_dokladu,p1,p2,typ from e_pokladna where ") + where +
                QStringLiteral(" order by jedin"));
  }
};

TEST_F(MovementDialogTest, CashReceiptsTakeTheNextNumberAndBankItemsContinueTheStatement) {
  AddKind(2026, QStringLiteral("PD"), QStringLiteral("Pokladňa"), 1);
  // A second cash kind, so choosing it later shows that a change of kind renumbers.
  const int other = AddKind(2026, QStringLiteral("PX"), QStringLiteral("Pokladňa X"), 1);
  AddKind(2026, QStringLiteral("BV"), QStringLiteral("Výpis"), 2);
  // Opens the cash book (typ 1) for the current year.
  TfrmEPokladna cash(nullptr, ProgramSettings.Rok, 1);
  ShowActive(cash);
  QList<double> proposed;
  // The first dialog records its proposed number and item (1 and 1) and saves with F11. The next
  // queued step then runs on the dialog that follows, which proposes 2 and 1.
  script.Then([&](TForm& f) {
    Activate(f);
    proposed << Dialog(f).eDBP1->Value() << Dialog(f).eDBP2->Value();
    Fill(f, QStringLiteral("Prvý"), QStringLiteral("10"), Qt::Key_F11);
  });
  script.Then([&](TForm& f) {
    Activate(f);
    TfrmEPokladnaPridaj& d = Dialog(f);
    proposed << d.eDBP1->Value() << d.eDBP2->Value();
    // Leaving the kind unchanged keeps typed numbers; another kind renumbers.
    d.eDBP1->SetValue(7);
    d.eDBDruhDokladu->setFocus();
    QTest::keyClick(d.eDBDruhDokladu, Qt::Key_Tab);
    proposed << d.eDBP1->Value();
    d.eDBDruhDokladu->setFocus();
    // FindIt switches to PX; tabbing away renumbers to 1/1, because PX holds no movement yet.
    d.eDBDruhDokladu->FindIt(other);
    QTest::keyClick(d.eDBDruhDokladu, Qt::Key_Tab);
    proposed << d.eDBP1->Value() << d.eDBP2->Value();
    // Cancelling drops the second movement, so only PD/1/1/1 is stored.
    f.SetModalResult(mrCancel);
  });
  Key(cash.list, Qt::Key_P);
  // Trace: 1,1 from the first dialog; 2,1 from the second; 7 kept after tabbing off the unchanged
  // kind; 1,1 after switching to PX.
  EXPECT_EQ(proposed, QList<double>({1, 1, 2, 1, 7, 1, 1}));
  EXPECT_EQ(Stored(), QStringList{QStringLiteral("PD/1/1/1")});

  // Statement 1 with items 1 to 3 and statement 2 with item 1: the next is 2/2.
  for (const auto& [p1, p2] : {std::pair{1, 1}, {1, 2}, {1, 3}, {2, 1}}) {
    TMovement m;
    m.Typ = 2, m.Druh = QStringLiteral("BV"), m.P1 = p1, m.P2 = p2;
    AddMovement(m);
  }
  // Opens the bank book (typ 2), whose dialog has its own title and continues the last statement.
  TfrmEPokladna bank(nullptr, ProgramSettings.Rok, 2);
  ShowActive(bank);
  proposed.clear();
  QString caption;
  script.Then([&](TForm& f) {
    Activate(f);
    caption = f.Caption();
    proposed << Dialog(f).eDBP1->Value() << Dialog(f).eDBP2->Value();
    // F12 saves and closes, so no further step is needed. The base is typed with a decimal comma.
    Fill(f, QStringLiteral("Úrok"), QStringLiteral("0,35"), Qt::Key_F12);
  });
  Key(bank.list, Qt::Key_P);
  EXPECT_EQ(caption, QStringLiteral("Pridanie pohybu banky"));
  EXPECT_EQ(proposed, QList<double>({2, 2}));
  // The stored row is BV/2/2/2: statement 2, item 2, typ 2.
  EXPECT_EQ(Stored(QStringLiteral("popis='Úrok'")), QStringList{QStringLiteral("BV/2/2/2")});
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
}

TEST_F(MovementDialogTest, VatIsComputedToTheCentAndAnExpenseFillsOnlyTheExpenseColumns) {
  AddKind(2026, QStringLiteral("PD"), QStringLiteral("Pokladňa"), 1);
  TfrmEPokladna cash(nullptr, ProgramSettings.Rok, 1);
  ShowActive(cash);
  QStringList shown;
  bool vatLockedAtZero = false;
  script.Then([&](TForm& f) {
    Activate(f);
    TfrmEPokladnaPridaj& d = Dialog(f);
    EXPECT_EQ(d.eDBSmerPohybu->GetKeyValue().toInt(), -1); // an expense unless chosen otherwise
    // Read before any rate is typed: the VAT field starts read-only, and the test expects true
    // below.
    vatLockedAtZero = d.eDBDPH->isReadOnly();
    d.eDBSadzbaDPH->setFocus();
    TypeText(d.eDBSadzbaDPH, QStringLiteral("20"));
    QTest::keyClick(d.eDBSadzbaDPH, Qt::Key_Tab);
    // With rate 20 already set, Fill types a base of 1234,56 and saves with F11. The VAT and total
    // are read from the same dialog right after the save.
    Fill(f, QStringLiteral("Krmivo"), QStringLiteral("1234,56"), Qt::Key_F11);
    shown << d.eDBDPH->text() << d.eDBSpolu->text();
  });
  script.Then([&](TForm& f) {
    Activate(f);
    TfrmEPokladnaPridaj& d = Dialog(f);
    d.eDBSadzbaDPH->setFocus();
    // Rate 0 for the second movement: the VAT text becomes empty and the field read-only again,
    // while the total shows 1000,00.
    TypeText(d.eDBSadzbaDPH, QStringLiteral("0"));
    QTest::keyClick(d.eDBSadzbaDPH, Qt::Key_Tab);
    // Switching the direction to income (1) makes this row fill only the income columns.
    Choose(*d.eDBSmerPohybu, QStringLiteral("príj"));
    Fill(f, QStringLiteral("Dar"), QStringLiteral("1000"), Qt::Key_F12);
    shown << d.eDBDPH->text() << d.eDBSpolu->text() << QString::fromUtf8(d.eDBDPH->isReadOnly() ? "locked" : "open");
  });
  Key(cash.list, Qt::Key_P);
  EXPECT_TRUE(vatLockedAtZero);
  // 20 % of 1 234,56 is 246,912.
  EXPECT_EQ(shown, QStringList({QStringLiteral("246,91"), QStringLiteral("1481,47"), QString(),
                                QStringLiteral("1000,00"), QStringLiteral("locked")}));
  // Column order is direction, rate, income base/VAT/total, then expense base/VAT/total. The
  // expense row leaves every income column at 0, and the income row leaves every expense column at
  // 0.
  EXPECT_EQ(
      Rows(QStringLiteral("select smer_pohybu,sadzba_dph,prijem_zaklad,prijem_dph,prijem,vydaj_zaklad,vydaj_dph,"
                          "vydaj from e_pokladna order by jedin")),
      QStringList({QStringLiteral("-1/20/0/0/0/1234.56/246.91/1481.47"), QStringLiteral("1/0/1000/0/1000/0/0/0")}));
  // The list's VYDAJ column shows the stored expense total 1481.47 for the first row.
  EXPECT_EQ(Listed(cash.list, QStringLiteral("VYDAJ")).value(0).toDouble(), 1481.47);
}

TEST_F(MovementDialogTest, AMemberFillsTheAddressAndHidesThePartner) {
  AddKind(2026, QStringLiteral("PD"), QStringLiteral("Pokladňa"), 1);
  const int member = AddMember(QStringLiteral("Mráz"), QStringLiteral("Ľubomír"));
  // Gives the member a title and an address so the dialog has values to copy.
  Exec(QStringLiteral("update c_clenov set titul='Ing.',ulica='Lesná 5',psc='05801',mesto='Poprad' where jedin=:J"),
       {{QStringLiteral("J"), member}});
  TfrmEPokladna cash(nullptr, ProgramSettings.Rok, 1);
  ShowActive(cash);
  QStringList seen;
  script.Then([&](TForm& f) {
    Activate(f);
    TfrmEPokladnaPridaj& d = Dialog(f);
    d.eDBICO->setFocus();
    // An ICO typed before the member is chosen. Picking the member empties it, which is the fifth
    // recorded value.
    TypeText(d.eDBICO, QStringLiteral("123"));
    // Choosing the member fills the name as "surname first-name title", the street, postcode and
    // town. It also hides the partner box and locks the name.
    Choose(*d.eDBClen, QStringLiteral("MRÁZ"));
    seen << d.eDBNazov->text() << d.eDBUlica->text() << d.eDBPSC->text() << d.eDBMesto->text() << d.eDBICO->text()
         << QString::fromUtf8(d.eDBPartneri->isVisible() ? "partner shown" : "partner hidden")
         << QString::fromUtf8(d.eDBNazov->isReadOnly() ? "locked" : "open");
    // Clearing the member brings the partner box back and unlocks the name.
    d.eDBClen->ClearValue();
    seen << QString::fromUtf8(d.eDBPartneri->isVisible() ? "partner shown" : "partner hidden")
         << QString::fromUtf8(d.eDBNazov->isReadOnly() ? "locked" : "open");
    // The member is chosen again before saving, so the row stores the member key.
    d.eDBClen->FindIt(member);
    Fill(f, QStringLiteral("Príspevok"), QStringLiteral("30"), Qt::Key_F12);
  });
  Key(cash.list, Qt::Key_P);
  EXPECT_EQ(seen, QStringList({QStringLiteral("Mráz Ľubomír Ing."), QStringLiteral("Lesná 5"), QStringLiteral("05801"),
                               QStringLiteral("Poprad"), QString(), QStringLiteral("partner hidden"),
                               QStringLiteral("locked"), QStringLiteral("partner shown"), QStringLiteral("open")}));
  // nazov_uplny joins the name and the town with ", ".
  EXPECT_EQ(Rows(QStringLiteral("select c_clenov,nazov,nazov_uplny from e_pokladna")),
            QStringList{QStringLiteral("%1/Mráz Ľubomír Ing./Mráz Ľubomír Ing., Poprad").arg(member)});
}

TEST_F(MovementDialogTest, TheKindUsedLastIsRememberedPerBook) {
  AddKind(2026, QStringLiteral("PA"), QStringLiteral("Pokladňa A"), 1);
  const int second = AddKind(2026, QStringLiteral("PB"), QStringLiteral("Pokladňa B"), 1);
  const int bank = AddKind(2026, QStringLiteral("BV"), QStringLiteral("Výpis"), 2);
  QVariantList offered;
  // `add` opens the list of book `typ` and queues one dialog step. That step records the offered
  // kind, lets `choose` change it, then saves with `key` or cancels on Escape. Finally P opens the
  // dialog.
  const auto add = [&](int typ, std::function<void(TfrmEPokladnaPridaj&)> choose, int key) {
    TfrmEPokladna list(nullptr, ProgramSettings.Rok, typ);
    ShowActive(list);
    script.Then([&, choose, key](TForm& f) {
      Activate(f);
      TfrmEPokladnaPridaj& d = Dialog(f);
      // GetKeyValue gives the kind preselected when the dialog opened, before `choose` changes it.
      offered.append(d.eDBDruhDokladu->GetKeyValue());
      choose(d);
      if (key == Qt::Key_Escape)
        f.SetModalResult(mrCancel);
      else
        Fill(f, QStringLiteral("Pohyb"), QStringLiteral("1"), key);
    });
    Key(list.list, Qt::Key_P);
  };
  // The cash book first offers PA, the first cash kind, and saves with PB chosen.
  add(
      1, [&](TfrmEPokladnaPridaj& d) { d.eDBDruhDokladu->FindIt(second); }, Qt::Key_F12);
  // The bank book offers BV, its only kind, and saves it unchanged.
  add(
      2, [](TfrmEPokladnaPridaj&) {}, Qt::Key_F12);
  // A cancelled add leaves the remembered kind alone.
  add(
      1, [&](TfrmEPokladnaPridaj& d) { d.eDBDruhDokladu->FindFirst(); }, Qt::Key_Escape);
  // PB is offered again: the cancelled add before this one picked PA but saved nothing.
  add(
      1, [](TfrmEPokladnaPridaj&) {}, Qt::Key_Escape);
  // The bank book's choice is kept apart from the cash book's, so it still offers BV.
  add(
      2, [](TfrmEPokladnaPridaj&) {}, Qt::Key_Escape);
  const int first = Column(QStringLiteral("select jedin from c_druhy_dokladov where skratka='PA'")).value(0).toInt();
  // Trace: PA, BV, PB, PB, BV.
  EXPECT_EQ(offered, QVariantList({first, bank, second, second, bank}));
}

TEST_F(MovementDialogTest, AMovementOfAPermitOpensReadOnlyAndOkChangesNothing) {
  AddKind(2026, QStringLiteral("PD"), QStringLiteral("Pokladňa"), 1);
  const int member = AddMember(QStringLiteral("Novák"), QStringLiteral("Ján"));
  // A permit payment with one item; the movement below links to that item through Povolenka.
  const int payment = InsertRow(
      QStringLiteral("e_povolenky_id"),
      QStringLiteral("insert into e_povolenky (jedin,rok,typ_povolenky,cislo,datum,c_clenov) values (:JEDIN,2026,0,1,"
                     "'2026-01-05',:C)"),
      {{QStringLiteral("C"), member}});
  const int item = InsertRow(QStringLiteral("e_povolenky2_id"),
                             QStringLiteral("insert into e_povolenky2 (jedin,e_povolenky,rok,cena,typ_platby) "
                                            "values (:JEDIN,:E,2026,25,2)"),
                             {{QStringLiteral("E"), payment}});
  TMovement m;
  m.Druh = QStringLiteral("ZZ"); // a kind deleted since
  m.Popis = QStringLiteral("Povolenka"), m.Suma = 25, m.Povolenka = item, m.Clen = member;
  m.Nazov = QString(); // written without a name: stays Null
  const int row = AddMovement(m);
  const QString all = QStringLiteral("select * from e_pokladna");
  // A snapshot of every column of every row, compared with the table after OK.
  const QStringList before = Rows(all);
  TfrmEPokladna cash(nullptr, ProgramSettings.Rok, 1);
  ShowActive(cash);
  // Makes the permit movement current, so O opens it.
  cash.list.LocateKey(row);
  QStringList seen;
  script.Then([&](TForm& f) {
    Activate(f);
    TfrmEPokladnaPridaj& d = Dialog(f);
    // Records the form's Tag, whether btnDalsi and btnNezapis are visible, and whether the
    // description is editable. The expected values are 3, hidden, hidden and locked.
    seen << QString::number(f.Tag()) << QString::fromUtf8(d.dlg.btnDalsi->isVisible() ? "Dalsi" : "-")
         << QString::fromUtf8(d.dlg.btnNezapis->isVisible() ? "Nezapis" : "-")
         << QString::fromUtf8(d.eDBPopis->isReadOnly() ? "locked" : "open");
    // No ledger opens (the script would count it) and no link changes.
    Press(f, Qt::Key_F5);
    Press(f, Qt::Key_F6);
    // F12 closes the dialog; afterwards Rows(all) must equal the snapshot.
    Submit(f, Qt::Key_F12);
  });
  Key(cash.list, Qt::Key_O);
  EXPECT_EQ(seen,
            QStringList({QStringLiteral("3"), QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("locked")}));
  EXPECT_EQ(Rows(all), before);
}

TEST_F(MovementDialogTest, ANumberAndItemTakenInTheKindAreRefusedWithTheEntriesKept) {
  AddKind(2026, QStringLiteral("PD"), QStringLiteral("Pokladňa"), 1);
  TMovement m;
  m.P1 = 1, m.P2 = 1;
  // Occupies number 1, item 1 of PD in the cash book.
  AddMovement(m);
  TfrmEPokladna cash(nullptr, ProgramSettings.Rok, 1);
  ShowActive(cash);
  bool stayedOpen = false;
  QString kept;
  script.Then([&](TForm& f) {
    Activate(f);
    TfrmEPokladnaPridaj& d = Dialog(f);
    // The number another movement of the kind holds.
    d.eDBP1->SetValue(1);
    // F12 fails the uniqueness check. The dialog stays visible, the typed description remains, and
    // exactly one message names the kind, number and item.
    Fill(f, QStringLiteral("Duplicitný"), QStringLiteral("5"), Qt::Key_F12);
    stayedOpen = f.isVisible();
    kept = d.eDBPopis->text();
    f.SetModalResult(mrCancel);
  });
  Key(cash.list, Qt::Key_P);
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(kept, QStringLiteral("Duplicitný"));
  EXPECT_EQ(Messages(), QStringList{QStringLiteral("Doklad PD číslo 1, položka 1 už v evidencii je.")});
  // Only the earlier row exists afterwards.
  EXPECT_EQ(Stored(), QStringList{QStringLiteral("PD/1/1/1")});
}

TEST_F(MovementDialogTest, AHandledDatabaseErrorKeepsTheDialogOpenWithItsEntries) {
  AddKind(2026, QStringLiteral("PD"), QStringLiteral("Pokladňa"), 1);
  TMovement m;
  const int row = AddMovement(m);
  TfrmEPokladna cash(nullptr, ProgramSettings.Rok, 1);
  ShowActive(cash);
  // Makes the seeded row current, so O opens it for editing.
  cash.list.LocateKey(row);
  bool stayedOpen = false;
  QString kept;
  script.Then([&](TForm& f) {
    Activate(f);
    TfrmEPokladnaPridaj& d = Dialog(f);
    d.eDBPopis->setFocus();
    d.eDBPopis->clear();
    TypeText(d.eDBPopis, QStringLiteral("Opravený popis"));
    {
      // Another workstation holds the row.
      TTestStatement other(db.get(), QStringLiteral("update e_pokladna set popis='Iný' where jedin=:J"),
                           {{QStringLiteral("J"), row}});
      // The other connection's update runs first, and its scope stays open across F12. The save
      // therefore meets a row that connection has already changed.
      other.Query().ExecSQL();
      Press(f, Qt::Key_F12);
    }
    // The failed save leaves the dialog open, still holding the typed text.
    stayedOpen = f.isVisible();
    kept = d.eDBPopis->text();
    f.SetModalResult(mrCancel);
  });
  Key(cash.list, Qt::Key_O);
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(kept, QStringLiteral("Opravený popis"));
  EXPECT_EQ(Messages().size(), 1) << Messages().join(QLatin1Char('|')).toStdString();
  // After the scope ends, neither 'Iný' nor the typed text is stored; popis still reads
  // 'Poplatok'.
  EXPECT_EQ(Column(QStringLiteral("select popis from e_pokladna")), QVariantList{QStringLiteral("Poplatok")});
}

} // namespace

namespace {

// Every order of typing base, rate, VAT and total (AmountTypingOrders), in
// the cash book (an expense) and the bank book (an income): the dialog shows
// the amounts of the order's rule, the amount typed last as it was typed,
// and the row stores what the dialog shows.
class AmountTypingTest : public MovementDialogTest, public testing::WithParamInterface<TAmountTypingOrder> {};

TEST_P(AmountTypingTest, TheAmountTypedLastStaysAndTheRowStoresWhatIsShown) {
  AddKind(2026, QStringLiteral("PD"), QStringLiteral("Pokladňa"), 1);
  AddKind(2026, QStringLiteral("BV"), QStringLiteral("Výpis"), 2);
  const TAmountTypingOrder& order = GetParam();
  // Runs in both books: the cash book as an expense (-1) and the bank book as an income (1).
  for (const int book : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "book " << book);
    const int smer = book == 1 ? -1 : 1;
    TfrmEPokladna list(nullptr, ProgramSettings.Rok, book);
    ShowActive(list);
    QString shown;
    script.Then([&](TForm& f) {
      Activate(f);
      TfrmEPokladnaPridaj& d = Dialog(f);
      d.eDBSmerPohybu->FindIt(smer);
      // TypeAmounts types the amounts in the order's sequence. ShownAmounts captures the resulting
      // display, which is compared with order.shown.
      TypeAmounts(d, order);
      shown = ShownAmounts(d);
      d.eDBPopis->setFocus();
      TypeText(d.eDBPopis, QStringLiteral("Krmivo"));
      // A name and a town are typed because no member or partner is chosen.
      d.eDBNazov->setFocus();
      TypeText(d.eDBNazov, QStringLiteral("Kováč Peter"));
      d.eDBMesto->setFocus();
      TypeText(d.eDBMesto, QStringLiteral("Poprad"));
      Submit(f, Qt::Key_F12);
    });
    Key(list.list, Qt::Key_P);
    EXPECT_EQ(shown, QString::fromLatin1(order.shown));
    // Stored in cents on the direction's side, the other side zero.
    const QString side = smer == 1 ? QStringLiteral("prijem") : QStringLiteral("vydaj");
    const QString other = smer == 1 ? QStringLiteral("vydaj") : QStringLiteral("prijem");
    // The first three columns are the direction's side in cents. The fourth adds up the other
    // side's three columns and must be 0.
    EXPECT_EQ(Rows(QStringLiteral("select cast(%1_zaklad*100 as integer),cast(%1_dph*100 as integer),"
                                  "cast(%1*100 as integer),%2_zaklad+%2_dph+%2 from e_pokladna where typ=%3")
                       .arg(side, other)
                       .arg(book)),
              QStringList(ShownInCents(QString::fromLatin1(order.shown)) + QStringLiteral("/0")));
  }
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
}

// Test names join the index with the order's name, so each instantiation gets its own name.
INSTANTIATE_TEST_SUITE_P(EveryOrder, AmountTypingTest, testing::ValuesIn(AmountTypingOrders()),
                         [](const testing::TestParamInfo<TAmountTypingOrder>& info) {
                           return "Order" + std::to_string(info.index) + "_" + TypingOrderName(info.param);
                         });

} // namespace

namespace {

// A movement whose amounts do not add up (as one stored before a typed total
// brought the base along: base 48,45, total 20,00) is not saved as it is: OK
// names the three amounts in Slovak and keeps the dialog open at the total,
// and typing the total again mends it. Both books, both sides.
TEST_F(MovementDialogTest, AmountsThatDoNotAddUpAreRefusedNamingThem) {
  AddKind(2026, QStringLiteral("PD"), QStringLiteral("Pokladňa"), 1);
  AddKind(2026, QStringLiteral("BV"), QStringLiteral("Výpis"), 2);
  const struct {
    int book, smer;
    const char* kind;
    double base, total;
    const char *message, *mended; // base/VAT/total of the side used
  } cases[] = {
      {1, 1, "PD", 48.45, 20,
       "Základ bez DPH 48,45\u00a0€ a DPH 0,00\u00a0€ nedávajú spolu sumu Spolu s DPH 20,00\u00a0€. "
       "Opravte, prosím, sumy.",
       "20/0/20"},
      {2, -1, "BV", 28.45, 10,
       "Základ bez DPH 28,45\u00a0€ a DPH 0,00\u00a0€ nedávajú spolu sumu Spolu s DPH 10,00\u00a0€. "
       "Opravte, prosím, sumy.",
       "10/0/10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    TMovement m;
    // Suma becomes the base. The update below then overwrites only the side's total with c.total,
    // so base and total disagree, e.g. 48,45 against 20.
    m.Typ = c.book, m.Druh = QString::fromLatin1(c.kind), m.Smer = c.smer, m.Suma = c.base;
    const int row = AddMovement(m);
    const QString side = c.smer == 1 ? QStringLiteral("prijem") : QStringLiteral("vydaj");
    Exec(QStringLiteral("update e_pokladna set %1=:S where jedin=:J").arg(side),
         {{QStringLiteral("S"), c.total}, {QStringLiteral("J"), row}});
    const QString amounts =
        QStringLiteral("select %1_zaklad,%1_dph,%1 from e_pokladna where jedin=%2").arg(side).arg(row);
    TfrmEPokladna list(nullptr, ProgramSettings.Rok, c.book);
    ShowActive(list);
    list.list.LocateKey(row);
    // Clears earlier messages, so Messages() below holds only this case's message.
    FreshMessages();
    bool refusedAtTheTotal = false;
    QStringList storedWhileRefused;
    script.Then([&](TForm& f) {
      Activate(f);
      TfrmEPokladnaPridaj& d = Dialog(f);
      // The first F12 is refused: the dialog stays visible with focus on eDBSpolu, and the stored
      // amounts are still base/0/total.
      Press(f, Qt::Key_F12);
      refusedAtTheTotal = f.isVisible() && f.focusWidget() == d.eDBSpolu;
      storedWhileRefused = Rows(amounts);
      // Retyping the total brings the base along, giving 20/0/20 and 10/0/10.
      TypeInto(d.eDBSpolu, QString::number(c.total));
      Submit(f, Qt::Key_F12);
    });
    Key(list.list, Qt::Key_O);
    EXPECT_TRUE(refusedAtTheTotal);
    EXPECT_EQ(Messages(), QStringList(QString::fromUtf8(c.message)));
    EXPECT_EQ(storedWhileRefused,
              QStringList(QStringLiteral("%1/0/%2").arg(QString::number(c.base), QString::number(c.total))));
    EXPECT_EQ(Rows(amounts), QStringList(QString::fromLatin1(c.mended)));
  }
}

} // namespace

namespace {

// A stored movement's total is the money that moved: a rate typed into it
// finds its VAT in the total, a VAT typed next moves the base, and the
// total stays, in both books.
TEST_F(MovementDialogTest, AStoredMovementKeepsItsTotalWhenTheRateOrTheVatIsRetyped) {
  AddKind(2026, QStringLiteral("PD"), QStringLiteral("Pokladňa"), 1);
  AddKind(2026, QStringLiteral("BV"), QStringLiteral("Výpis"), 2);
  for (const int book : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "book " << book);
    TMovement m;
    // A Suma of 100 with the default direction, stored on the income side that the query below
    // reads.
    m.Typ = book, m.Druh = book == 1 ? QStringLiteral("PD") : QStringLiteral("BV"), m.Suma = 100;
    const int row = AddMovement(m);
    TfrmEPokladna list(nullptr, ProgramSettings.Rok, book);
    ShowActive(list);
    list.list.LocateKey(row);
    QStringList shown;
    script.Then([&](TForm& f) {
      Activate(f);
      TfrmEPokladnaPridaj& d = Dialog(f);
      // Rate 20 takes its VAT out of the total: 100 / 1,20 = 83,333, so the base is 83,33, the VAT
      // 16,67 and the total 100,00.
      TypeInto(d.eDBSadzbaDPH, QStringLiteral("20"));
      shown << ShownAmounts(d);
      // A VAT of 20 typed next moves the base to 80,00 while the total stays at 100,00.
      TypeInto(d.eDBDPH, QStringLiteral("20"));
      shown << ShownAmounts(d);
      Submit(f, Qt::Key_F12);
    });
    Key(list.list, Qt::Key_O);
    EXPECT_EQ(shown, QStringList({QStringLiteral("83,33/16,67/100,00"), QStringLiteral("80,00/20,00/100,00")}));
    EXPECT_EQ(Rows(QStringLiteral("select prijem_zaklad,prijem_dph,prijem from e_pokladna where jedin=%1").arg(row)),
              QStringList(QStringLiteral("80/20/100")));
  }
}

} // namespace
