// A base-permit payment being added on a workstation whose link to the
// server breaks. The connection made again at the next action holds the
// payment's row again before anything else, so another workstation's start
// leaves it and the payment saves with its items; where that start came
// while the link was down, the dialog says what went, writes the items
// again as their entry writes them, keeps what was typed and saves the
// payment anew. A workstation cut off with its link dead (a
// power cut) finds nothing of its half-typed payment after its next start.
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "db/AttachmentNote.h"
#include "db/IBServices.h"
#include "db/UnitOfWork.h"
#include "forms/AbandonedRows.h"
#include "registers/accounting/AccountingForms.h"
#include "registers/accounting/fEFakturyPolozkyPridaj.h"
#include "registers/accounting/fEFakturyPridaj.h"
#include "registers/common/ChildGrid.h"
#include "registers/common/DialogPattern.h"
#include "registers/members/MembersForms.h"
#include "registers/members/fCClenovPridaj.h"
#include "registers/permits/PermitsForms.h"
#include "registers/permits/fEPovolenky.h"
#include "registers/permits/fEPovolenkyPolozkyPridaj.h"
#include "registers/permits/fEPovolenkyPridaj.h"
#include "schema/BaseScript.h"
#include "tests/registers/common/KilledAddDialog.h"
#include "tests/registers/permits/PermitPaymentsTestSupport.h"
#include "tests/support/SqlTestRoutines.h"
#include "tests/support/TcpRelay.h"
#include "tests/support/TestServer.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtCore/QThread>

namespace {

const QStringList kPaymentTables{QStringLiteral("e_povolenky"), QStringLiteral("e_povolenky2"),
                                 QStringLiteral("e_ceniny"), QStringLiteral("e_pokladna")};

// How many rows each payment table holds in `database`, as "table count" joined by ", ".
QString Counts(TIBDatabase& database) {
  QStringList counts;
  for (const QString& table : kPaymentTables)
    counts << QStringLiteral("%1 %2").arg(table).arg(
        SelectRows(database, QStringLiteral("select count(*) from %1").arg(table)).value(0).value(0).toInt());
  return counts.join(QStringLiteral(", "));
}

// Chooses the key in a combo and leaves it as Tab would.
void ChooseKey(TIBComboBox& combo, const QVariant& key) {
  combo.setFocus();
  combo.FindIt(key);
  QTest::keyClick(&combo, Qt::Key_Tab);
}

// One pass of the payment's item dialog: the item, its extra text when it asks for one, the cash kind.
std::function<void(TForm&)> EnterItem(int item, const QString& extra, int key) {
  return [=](TForm& f) {
    MakeActive(f);
    auto& d = dynamic_cast<TfrmEPovolenkyPolozkyPridaj&>(f);
    ChooseKey(*d.eDBCeniny, item);
    if (!extra.isEmpty()) TypeInto(d.eDBDoplnkovyUdaj, extra);
    d.eDBDruhDokladu->FindIt(30);
    Press(f, key);
  };
}

// The payment dialog of member 40 with a fee of 15 and a permit of 40,
// entered in `script`; `then` runs in the dialog once both items are there.
void EnterPaymentWithTwoItems(TModalScript& script, const std::function<void(TfrmEPovolenkyPridaj&)>& then) {
  script.Then([then, &script](TForm& f) {
    auto& d = dynamic_cast<TfrmEPovolenkyPridaj&>(f);
    MakeActive(f);
    ChooseKey(*d.eDBClen, 40);
    // Entering the empty item grid starts the item dialog.
    d.items->grid->setFocus();
    if (!QTest::qWaitFor([&] { return script.Pending() == 0 && d.items->query->RecordCount() == 2; }, kEventBoundMs))
      ADD_FAILURE() << "the items were not entered";
    then(d);
  });
  script.Then(EnterItem(10, QString(), Qt::Key_F11));
  script.Then(EnterItem(13, QStringLiteral("P-1"), Qt::Key_F12));
}

// The program to be killed, on the server through the link the test breaks:
// a payment of member 40 with two items; says so once they are written.
TEST(LostLinkHelper, DISABLED_OpenPayment) {
  RegisterPermitsForms();
  ProgramSettings.JUX_JEDIN = 1;
  ProgramSettings.ZO_JEDIN = 2;
  TModalScript script;
  EnterPaymentWithTwoItems(script, [](TfrmEPovolenkyPridaj&) { SayOpen(); });
  OpenAddDialogUntilKilled([] { return std::make_unique<TfrmEPovolenky>(nullptr, 2026); }, script);
}

// This workstation (`db`) reaches a database of the run's server through a
// link the test breaks; another workstation reaches it directly.
class LostLinkPaymentTest : public PermitPaymentTest<TfrmEPovolenky> {
protected:
  void SetUp() override {
    PermitPaymentTest::SetUp();
    if (HasFatalFailure()) return;
    // The leftovers every start looks for, the members' too.
    RegisterMembersForms();
    RegisterPermitsForms();
    VIMEK_REQUIRE_SERVER(found);
    server_ = *found;
    const QString fileName = QStringLiteral("vimek-lostlink-%1.fdb").arg(QCoreApplication::applicationPid());
    name_ = server_.DatabaseNamed(fileName);
    TIBDatabase made;
    Login(made, name_);
    made.CreateDatabase();
    // No synchronous writes, as in the embedded templates.
    TIBServices services;
    services.SetServerOf(name_);
    services.SetUserName(server_.User);
    services.SetPassword(server_.Password);
    services.SetWriteMode(server_.Folder + QLatin1Char('/') + fileName, false);
    RunBaseScript(made);
    UpgradeToSupportedVersion(made);
    made.Close();
    relay_ = std::make_unique<TTcpRelay>(server_.Server.section(QLatin1Char('/'), 1).toInt());
    ASSERT_NE(relay_->Port(), 0);
    SetMainDatabase(nullptr);
    db->Close();
    db = std::make_unique<TIBDatabase>();
    Login(*db, ThroughLink());
    db->Open();
    SetMainDatabase(db.get());
    LayCodeLists();
  }
  void TearDown() override {
    PermitPaymentTest::TearDown();
    relay_.reset(); // its dead links close, and the server ends their attachments
    if (name_.isEmpty()) return;
    try {
      TIBDatabase last;
      Login(last, name_);
      last.Open();
      ExecCommitted(last, QStringLiteral("delete from mon$attachments where mon$attachment_id <> current_connection "
                                         "and mon$system_flag = 0"));
      last.DropDatabase();
    } catch (const std::exception& error) {
      ADD_FAILURE() << "the test's database stays: " << error.what();
    }
  }
  void Login(TIBDatabase& database, const QString& connection) const {
    database.SetDatabaseName(connection);
    database.SetUserName(server_.User);
    database.SetPassword(server_.Password);
  }
  QString ThroughLink() const {
    return QString(name_).replace(server_.Server, QStringLiteral("127.0.0.1/%1").arg(relay_->Port()));
  }
  // Another workstation's start: the rows add dialogs left, deleted where no dialog holds them.
  int OtherStart() const {
    TIBDatabase other;
    Login(other, name_);
    other.Open();
    const int deleted = DeleteAbandonedRows(other);
    other.Close();
    return deleted;
  }
  // The link cut, and another workstation's start once the server has let
  // the cut attachment go, and the row's mark with it; answers the rows it deleted.
  int CutAndStartOther() const {
    relay_->Cut();
    const QDeadlineTimer bound(kEventBoundMs);
    int deleted = 0;
    while (deleted == 0 && !bound.hasExpired())
      deleted = OtherStart();
    return deleted;
  }
  void ExecAtOther(const QString& sql) const {
    TIBDatabase other;
    Login(other, name_);
    other.Open();
    ExecCommitted(other, sql);
  }
  QString CountsAtOther() const {
    TIBDatabase other;
    Login(other, name_);
    other.Open();
    return Counts(other);
  }

  TTestServer server_;
  QString name_;
  std::unique_ptr<TTcpRelay> relay_;
};

struct TLostLinkCase {
  const char* what;
  bool otherStartsWhileCut;
  // What the dialog said, each message's start, in order.
  QStringList told;
  // The payment saved: its member, total and items.
  QString saved;
};

const QString kLost = QStringLiteral("Spojenie s databázovým serverom sa prerušilo");

// Each item of today's payment with its cash row and stock issue, as the
// server reads them: price-list item, price, levy, extra text; the cash row's
// income, document kind, member; the stock issue's price-list item, amount,
// price, member.
const QString kPaymentRows = QStringLiteral(
    "select i.c_ceniny,i.cena,i.odvod_jux,i.doplnkovy_udaj,k.prijem,k.druh_dokladu,k.c_clenov,"
    "s.c_ceniny,s.mnozstvo,s.cena,s.c_clenov from e_povolenky p join e_povolenky2 i on i.e_povolenky=p.jedin "
    "left join e_pokladna k on k.e_povolenky2=i.jedin left join e_ceniny s on s.e_povolenky2=i.jedin "
    "where p.datum=current_date order by i.c_ceniny");
const QString kFeeRows = QStringLiteral("10/15/3//15/PPD/40/10/-1/15/40");
const QString kPermitRows = QStringLiteral("13/40/10/P-1/40/PPD/40/13/-1/40/40");
// The payment's total beside its items' prices and its cash rows' income, as the server sums them.
const QString kPaymentSums =
    QStringLiteral("select p.spolu,(select sum(i.cena) from e_povolenky2 i where i.e_povolenky=p.jedin),"
                   "(select sum(k.prijem) from e_pokladna k join e_povolenky2 i on k.e_povolenky2=i.jedin "
                   "where i.e_povolenky=p.jedin) from e_povolenky p where p.datum=current_date");

class LostLinkPaymentCases : public LostLinkPaymentTest, public ::testing::WithParamInterface<TLostLinkCase> {};

// The link cut with the payment's two items entered (a Wi-Fi that drops for
// a moment), then OK.
TEST_P(LostLinkPaymentCases, ThePaymentSavesWithWhatStillStands) {
  const TLostLinkCase& c = GetParam();
  Open();
  int keptByOther = -1, deletedByOther = -1;
  QString countsWhileOpen, memberKept;
  EnterPaymentWithTwoItems(script, [&](TfrmEPovolenkyPridaj& d) {
    if (c.otherStartsWhileCut) {
      deletedByOther = CutAndStartOther();
      Press(d, Qt::Key_F12); // finds the connection lost
      Press(d, Qt::Key_F12); // made again: finds the row gone, writes the items again
      memberKept = d.eDBClen->GetKeyValue().toString();
    } else {
      relay_->Cut();
      QTest::keyClick(d.items->grid, Qt::Key_R); // finds the connection lost
      QTest::keyClick(d.items->grid, Qt::Key_R); // made again
      keptByOther = OtherStart();
      countsWhileOpen = CountsAtOther();
    }
    Press(d, Qt::Key_F12);
  });
  Key(Qt::Key_P);

  QStringList told = Messages();
  ASSERT_EQ(told.size(), c.told.size()) << told.join(QStringLiteral("\n---\n")).toStdString();
  for (qsizetype i = 0; i < told.size(); ++i)
    EXPECT_TRUE(told[i].startsWith(c.told[i])) << told[i].toStdString();
  EXPECT_FALSE(told.join(QLatin1Char('\n')).contains(TDialogPattern::ChildRowsRefusedHeading));
  if (c.otherStartsWhileCut) {
    EXPECT_EQ(deletedByOther, 1);
    EXPECT_EQ(memberKept, QStringLiteral("40")) << "what was typed stays";
  } else {
    EXPECT_EQ(keptByOther, 0);
    EXPECT_EQ(countsWhileOpen, QStringLiteral("e_povolenky 1, e_povolenky2 2, e_ceniny 2, e_pokladna 2"));
  }
  const QString today = QDate::currentDate().toString(Qt::ISODate);
  EXPECT_EQ(Rows(QStringLiteral("select a.c_clenov,a.spolu,count(b.jedin) from e_povolenky a left join e_povolenky2 b "
                                "on b.e_povolenky=a.jedin where a.datum=current_date group by 1,2")),
            QStringList(c.saved));
  EXPECT_EQ(Rows(QStringLiteral("select count(*) from e_pokladna where c_clenov is distinct from 40 "
                                "or datum is distinct from current_date")),
            QStringList(QStringLiteral("0")))
      << "no cash row of the payment is left without its date and member; today " << today.toStdString();
  EXPECT_EQ(Counts(*db).section(QStringLiteral(", "), 0, 0), QStringLiteral("e_povolenky 1"));
  // Written again or kept, the items carry what a new entry of them writes.
  EXPECT_EQ(Rows(kPaymentRows), QStringList({kFeeRows, kPermitRows}));
  EXPECT_EQ(Rows(kPaymentSums), QStringList(QStringLiteral("55/55/55")));
  EXPECT_EQ(Counts(*db), QStringLiteral("e_povolenky 1, e_povolenky2 2, e_ceniny 2, e_pokladna 2"))
      << "nothing written twice";
}

// Another workstation starts while the link is down and then deletes the
// permit's price-list item, which the items' rows no longer hold: the fee is
// written again, the permit is named as refused, and OK saves the payment
// with the fee alone.
TEST_F(LostLinkPaymentTest, AnItemNoLongerOfferedIsNamedAndTheRestSaves) {
  Open();
  int deletedByOther = -1;
  EnterPaymentWithTwoItems(script, [&](TfrmEPovolenkyPridaj& d) {
    deletedByOther = CutAndStartOther();
    ExecAtOther(QStringLiteral("delete from c_ceniny where jedin=13"));
    Press(d, Qt::Key_F12); // finds the connection lost
    Press(d, Qt::Key_F12); // made again: the fee written again, the permit refused
    Press(d, Qt::Key_F12);
  });
  Key(Qt::Key_P);

  EXPECT_EQ(deletedByOther, 1);
  const QStringList told = Messages();
  ASSERT_EQ(told.size(), 2) << told.join(QStringLiteral("\n---\n")).toStdString();
  EXPECT_TRUE(told[0].startsWith(kLost)) << told[0].toStdString();
  const QStringList renewed = told[1].split(QLatin1Char('\n'));
  ASSERT_EQ(renewed.size(), 4) << told[1].toStdString();
  EXPECT_EQ(renewed[0], TDialogPattern::RenewedWithChildRowsMessage);
  EXPECT_EQ(renewed[2], TDialogPattern::ChildRowsRefusedHeading);
  EXPECT_TRUE(renewed[3].contains(QStringLiteral("Povolenka kapor")) && renewed[3].contains(QStringLiteral("P-1")) &&
              renewed[3].endsWith(QStringLiteral("údaj „Platba“ už nie je na výber, medzitým ho niekto vymazal alebo "
                                                 "zmenil.")))
      << renewed[3].toStdString();
  EXPECT_EQ(Rows(kPaymentRows), QStringList(kFeeRows));
  EXPECT_EQ(Rows(kPaymentSums), QStringList(QStringLiteral("15/15/15")));
  EXPECT_EQ(Counts(*db), QStringLiteral("e_povolenky 1, e_povolenky2 1, e_ceniny 1, e_pokladna 1"));
}

INSTANTIATE_TEST_SUITE_P(
    Links, LostLinkPaymentCases,
    ::testing::Values(TLostLinkCase{"the connection made again before another workstation starts", false,
                                    QStringList{kLost}, QStringLiteral("40/55/2")},
                      TLostLinkCase{"another workstation starts while the link is down", true,
                                    QStringList{kLost, TDialogPattern::RenewedWithChildRowsMessage},
                                    QStringLiteral("40/55/2")}),
    [](const auto& info) { return info.param.otherStartsWhileCut ? std::string("OtherStartWhileCut") : "MadeAgain"; });

// An issued invoice being added when the link is cut and another
// workstation starts meanwhile: its items are written again with the figures
// they were entered with (the VAT of 99,99 at 20 % is 20,00, not 3 x 6,67),
// and OK saves the invoice with the totals the database sums from them.
TEST_F(LostLinkPaymentTest, AnInvoiceWritesItsItemsAgainWithTheirFigures) {
  RegisterAccountingForms();
  Sql("insert into c_druhy_dokladov (jedin,rok,skratka,nazov,typ) values (32,2026,'FV','Faktúry vystavené',11)");
  Sql("insert into c_partneri (jedin,nazov,mesto,ulica,psc,ico,nazov_uplny) values "
      "(50,'Firma s.r.o.','Košice','Hlavná 1','04001','12345678','Firma s.r.o., Košice')");
  const auto restore = qScopeGuard([kept = Organizacia] { Organizacia = kept; });
  Organizacia.Nazov = QStringLiteral("MO SRZ Poprad");
  Organizacia.Mesto = QStringLiteral("Poprad");
  const QString items = QStringLiteral(
      "select nazov,mnozstvo,mj,mj_zaklad,mj_dph,sadzba_dph,zaklad,dph from e_faktury_polozky order by nazov");
  const auto enterItem = [](const QString& name, const QString& price, const QString& quantity, int key) {
    return [=](TForm& f) {
      MakeActive(f);
      auto& d = dynamic_cast<TfrmEFakturyPolozkyPridaj&>(f);
      TypeInto(d.eDBNazov, name);
      TypeInto(d.eDBMJ, QStringLiteral("ks"));
      TypeInto(d.eDBSadzbaDPH, QStringLiteral("20"));
      TypeInto(d.eDBMJZaklad, price);
      TypeInto(d.eDBMnozstvo, quantity);
      Press(f, key);
    };
  };
  TfrmEFakturyPridaj invoice(nullptr, 11, 19);
  invoice.dlg.Rok = 2026;
  invoice.dlg.ClearForPass();
  invoice.SetTag(int(TDialogMode::Add));
  QStringList entered;
  int deletedByOther = -1;
  script.Then([&](TForm& f) {
    MakeActive(f);
    invoice.items->Add();
    MakeActive(f);
    ChooseKey(*invoice.eDBPartneri, 50);
    invoice.ProposeDueDate();
    TypeInto(invoice.eDBVariabilnySymbol, QStringLiteral("2026001"));
    TypeInto(invoice.eDBKonstatnySymbol, QStringLiteral("0308"));
    TypeInto(invoice.eDBFormaUhrady, QStringLiteral("prevodom"));
    entered = Rows(items);
    deletedByOther = CutAndStartOther();
    QTest::keyClick(invoice.items->grid, Qt::Key_R); // finds the connection lost
    QTest::keyClick(invoice.items->grid, Qt::Key_R); // made again: finds the row gone
    Press(f, Qt::Key_F12);                           // writes the items again and says so
    Press(f, Qt::Key_F12);
    if (!f.isVisible()) return;
    ADD_FAILURE() << "the invoice stayed open: " << Messages().join(QLatin1Char('|')).toStdString();
    f.SetModalResult(mrCancel);
  });
  script.Then(enterItem(QStringLiteral("Povolenka"), QStringLiteral("100"), QStringLiteral("2,5"), Qt::Key_F11));
  script.Then(enterItem(QStringLiteral("Známka"), QStringLiteral("33,33"), QStringLiteral("3"), Qt::Key_F12));
  EXPECT_EQ(invoice.ShowModal(), mrOk);

  EXPECT_EQ(deletedByOther, 1);
  const QStringList told = Messages();
  ASSERT_EQ(told.size(), 2) << told.join(QStringLiteral("\n---\n")).toStdString();
  EXPECT_TRUE(told[0].startsWith(kLost)) << told[0].toStdString();
  EXPECT_EQ(told[1], TDialogPattern::RenewedWithChildRowsMessage);
  ASSERT_EQ(entered.size(), 2);
  EXPECT_EQ(Rows(items), entered);
  EXPECT_EQ(Rows(QStringLiteral("select spolu_zaklad,spolu_dph,spolu,odb_jedin from e_faktury")),
            QStringList(QStringLiteral("349.99/70/419.99/50")));
}

// A member being added when the link is cut: the connection made again by
// the program's next action (before the other workstation starts) holds the
// member's row again, and OK saves it; where the other workstation started
// while the link was down, the dialog says so and its next OK saves the
// member anew, with what was typed.
TEST_P(LostLinkPaymentCases, AMemberSavesWithWhatWasTyped) {
  const TLostLinkCase& c = GetParam();
  TfrmCClenovPridaj card;
  card.dlg.Rok = 2026;
  card.dlg.ClearForPass();
  card.SetTag(int(TDialogMode::Add));
  int keptByOther = -1, deletedByOther = -1;
  script.Then([&](TForm& f) {
    MakeActive(f);
    card.eDBMeno->setEditText(QStringLiteral("Peter"));
    TypeInto(card.eDBPriezvisko, QStringLiteral("Hraško"));
    card.eDBMesto->setEditText(QStringLiteral("Žilina"));
    relay_->Cut();
    if (c.otherStartsWhileCut) {
      const QDeadlineTimer bound(kEventBoundMs);
      deletedByOther = 0;
      while (deletedByOther == 0 && !bound.hasExpired())
        deletedByOther = OtherStart();
      Press(f, Qt::Key_F12); // finds the connection lost
    } else {
      // Any action of the program finds the connection lost, and the next makes it again.
      const auto action = [this] {
        RunInOwnTransaction(
            *db, TIBTransactionKind::ReadOnlyReadCommitted,
            [](TIBQuery& q) {
              q.SetSQL(QStringLiteral("select 1 from rdb$database"));
              q.Open();
              q.Close();
            },
            nullptr);
      };
      EXPECT_THROW(action(), EIBInterBaseError);
      action();
      keptByOther = OtherStart();
    }
    Press(f, Qt::Key_F12);
    if (f.isVisible()) Press(f, Qt::Key_F12);
  });
  EXPECT_EQ(card.ShowModal(), mrOk);

  QStringList expected;
  if (c.otherStartsWhileCut) expected = QStringList{kLost, TDialogPattern::RenewedPlaceholderMessage};
  const QStringList told = Messages();
  ASSERT_EQ(told.size(), expected.size()) << told.join(QStringLiteral("\n---\n")).toStdString();
  for (qsizetype i = 0; i < told.size(); ++i)
    EXPECT_TRUE(told[i].startsWith(expected[i])) << told[i].toStdString();
  EXPECT_EQ(c.otherStartsWhileCut ? deletedByOther : keptByOther, c.otherStartsWhileCut ? 1 : 0);
  EXPECT_EQ(Rows(QStringLiteral("select jedin,meno,priezvisko,mesto from c_clenov where jedin<>40")),
            QStringList(QStringLiteral("%1/Peter/Hraško/Žilina").arg(card.Jedin)));
}

// A workstation switched off in a payment's add dialog with its link dead:
// the server keeps its attachment and the row's mark. Its next start ends
// that attachment of its own where its login may; where it may not (a
// plain login), it deletes the rows its note says the dialog held. Either
// way nothing of the payment stays, and another workstation's start, which
// cannot tell the dead attachment from a live one, leaves it.
struct TCutOffCase {
  const char* login; // empty: the server's administrator
  int ended;         // attachments the start ends
};

class CutOffWorkstation : public LostLinkPaymentTest, public ::testing::WithParamInterface<TCutOffCase> {
protected:
  void TearDown() override {
    if (!plain_.isEmpty()) {
      TIBDatabase admin;
      Login(admin, name_);
      EXPECT_NO_THROW({
        admin.Open();
        ExecCommitted(admin, QStringLiteral("drop user %1").arg(plain_));
      });
    }
    LostLinkPaymentTest::TearDown();
  }
  QString plain_;
};

TEST_P(CutOffWorkstation, FindsNothingOfThePaymentAfterItsNextStart) {
  const TCutOffCase& c = GetParam();
  QString user = server_.User, password = server_.Password;
  if (*c.login) {
    plain_ = QStringLiteral("%1_%2").arg(QString::fromLatin1(c.login)).arg(QCoreApplication::applicationPid());
    user = plain_;
    password = QStringLiteral("odpojeny");
    ExecCommitted(*db, QStringLiteral("create or alter user %1 password '%2'").arg(user, password));
    GrantEveryObject(*db, user);
  }
  SetMainDatabase(nullptr);
  db->Close();
  THelperProcess program;
  ASSERT_TRUE(program.Start(
      QStringLiteral("LostLinkHelper.DISABLED_OpenPayment"),
      {{kKilledDatabaseVariable, ThroughLink()}, {kKilledUserVariable, user}, {kKilledPasswordVariable, password}}));
  const bool opened = program.WaitForLine(QStringLiteral("open")) == QLatin1String("open");
  relay_->Silence();
  program.kill();
  program.waitForFinished(kEventBoundMs);
  ASSERT_TRUE(opened) << program.readAllStandardError().toStdString();

  // The next start of the workstation, its link working again.
  relay_->Restore();
  TIBDatabase next;
  next.SetDatabaseName(ThroughLink());
  next.SetUserName(user);
  next.SetPassword(password);
  next.Open();
  ASSERT_EQ(Counts(next), QStringLiteral("e_povolenky 1, e_povolenky2 2, e_ceniny 2, e_pokladna 2"));
  EXPECT_EQ(OtherStart(), 0) << "held by the attachment the server keeps";
  QList<THeldRow> held;
  EXPECT_EQ(EndOwnDeadAttachments(next, &held), c.ended);
  EXPECT_EQ(DeleteRowsOfEndedDialogs(next, held) + DeleteAbandonedRows(next), 1);
  EXPECT_EQ(Counts(next), QStringLiteral("e_povolenky 0, e_povolenky2 0, e_ceniny 0, e_pokladna 0"));
  // A later start finds nothing more to end, nor to delete.
  held.clear();
  EXPECT_EQ(EndOwnDeadAttachments(next, &held), 0);
  EXPECT_EQ(DeleteRowsOfEndedDialogs(next, held), 0);
  next.Close();
  db->Open();
  SetMainDatabase(db.get());
}

INSTANTIATE_TEST_SUITE_P(Logins, CutOffWorkstation,
                         ::testing::Values(TCutOffCase{"", 1}, TCutOffCase{"VIMEK_ODPOJENY", 0}),
                         [](const auto& info) { return *info.param.login ? std::string("Plain") : "Administrator"; });

} // namespace
