// A partial payment of an invoice, entered as a user enters it (F5, the sum
// paid typed into "Spolu s DPH", OK) and printed on the shipped receipt: the
// receipt's base and VAT add up to its total.
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBEdit.h"
#include "registers/accounting/fEPokladna.h"
#include "registers/accounting/fEPokladnaPridaj.h"
#include "registers/accounting/fEPokladnaTlac.h"
#include "registers/accounting/fESaldokonto.h"
#include "tests/registers/accounting/AmountTypingOrders.h"
#include "tests/reports/print/PrintFormFixture.h"
#include "util/MoneyArithmetic.h"
#include <QtCore/QRegularExpression>

namespace {

// Every test here prints with the shipped templates, and each starts with the FV kind that
// AddInvoice's invoices refer to.
class PartialPaymentReceipt : public PrintFormFixture {
protected:
  void SetUp() override {
    PrintFormFixture::SetUp();
    UseShippedTemplates();
    Exec(QStringLiteral("insert into c_druhy_dokladov (jedin,rok,skratka,nazov,typ) values "
                        "(gen_id(c_druhy_dokladov_id,1),2026,'FV','Faktúry vystavené',11)"));
  }
  // The abbreviation is stored as the name too; the generator gives the key.
  void AddKind(const QString& skratka, int typ) {
    Exec(QStringLiteral("insert into c_druhy_dokladov (jedin,rok,skratka,nazov,typ) values "
                        "(gen_id(c_druhy_dokladov_id,1),2026,:S,:S,:T)"),
         {{QStringLiteral("S"), skratka}, {QStringLiteral("T"), typ}});
  }
  // An issued invoice with one item of `open` without VAT, nothing paid.
  int AddInvoice(int number, double open) {
    // The key is taken from the generator first so that the item row can refer to it.
    const int key = Column(QStringLiteral("select gen_id(e_faktury_id,1) from rdb$database")).value(0).toInt();
    Exec(QStringLiteral("insert into e_faktury (jedin,rok,typ,druh_dokladu,p1,p2,uhradene,odb_nazov,odb_mesto) "
                        "values (:J,2026,11,'FV',:P,0,0,'Obec Rajec','Rajec')"),
         {{QStringLiteral("J"), key}, {QStringLiteral("P"), number}});
    // With VAT 0 on a single item of quantity 1, the invoice's open amount is exactly `open`.
    Exec(QStringLiteral("insert into e_faktury_polozky (jedin,e_faktury,nazov,mnozstvo,mj,mj_zaklad,mj_dph,"
                        "sadzba_dph) values (gen_id(e_faktury_polozky_id,1),:F,'Prenájom',1,'ks',:C,0,0)"),
         {{QStringLiteral("F"), key}, {QStringLiteral("C"), open}});
    return key;
  }
};

// The receipt's line under "Základ bez DPH  DPH %  DPH  Spolu s DPH": base,
// the rate when there is one, VAT and total, each in cents.
struct TPrintedAmounts {
  // Cents, so the sums are checked without floating-point error; `rate` stays empty when the line
  // prints none.
  qint64 base = 0, vat = 0, total = 0;
  QString rate;
};

// Every such line of the text, in the order printed.
QList<TPrintedAmounts> AmountsLines(const QString& text) {
  // Matches e.g. "1 234,50  20  246,90  1 481,40 €": base, an optional whole-number rate, VAT and
  // total, with space-separated thousands and an optional minus.
  static const QRegularExpression line(
      QStringLiteral("^\\s*(-?[\\d ]+,\\d\\d)\\s+(?:(\\d+)\\s+)?(-?[\\d ]+,\\d\\d)\\s+(-?[\\d ]+,\\d\\d) €\\s*$"),
      QRegularExpression::MultilineOption);
  const auto cents = [](QString figure) {
    // "1 234,50" loses its spaces, becomes "1234.50", and ToCents turns it into 123450.
    return ToCents(figure.remove(QLatin1Char(' ')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble());
  };
  QList<TPrintedAmounts> lines;
  // Non-breaking spaces become plain ones first, so thousands separated by them still match [\d ].
  for (const QRegularExpressionMatch& match : line.globalMatch(QString(text).replace(QChar(0xA0), QLatin1Char(' ')))) {
    lines.append(TPrintedAmounts{cents(match.captured(1)), cents(match.captured(3)), cents(match.captured(4)),
                                 match.captured(2)});
  }
  return lines;
}

// The first amounts line of the text, or none when the text has no such line.
std::optional<TPrintedAmounts> AmountsLine(const QString& text) {
  const QList<TPrintedAmounts> lines = AmountsLines(text);
  if (lines.isEmpty()) return std::nullopt;
  return lines.first();
}

TEST_F(PartialPaymentReceipt, ATotalTypedAfterF5PrintsAReceiptThatAddsUp) {
  AddKind(QStringLiteral("PD"), 1);
  AddKind(QStringLiteral("BV"), 2);
  const struct {
    int book;
    double open;
    const char *rate, *total;
    const char* title;
    // 20 paid with no rate is 2000 base and 0 VAT; 10 at 20 % is 10 / 1,2 = 8,333, so 833 base and
    // the remaining 167 VAT.
    qint64 base, vat;
  } cases[] = {{1, 48.45, nullptr, "20", "Príjmový pokladničný doklad PD 1/1/2026", 2000, 0},
               {2, 28.45, "20", "10", "Príjmový bankový doklad BV 1/1/2026", 833, 167}};
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const int invoice = AddInvoice(++number, c.open);
    TfrmEPokladna list(nullptr, ProgramSettings.Rok, c.book);
    ShowActive(list);
    script.Then([&](TForm& f) {
      Activate(f);
      auto& d = dynamic_cast<TfrmEPokladnaPridaj&>(f);
      // The movement's direction is set before F5 opens the ledger.
      d.eDBSmerPohybu->FindIt(1);
      // The second queued step belongs to the ledger that F5 opens, so the steps are queued in the
      // order the dialogs appear.
      Press(f, Qt::Key_F5);
      Activate(f); // back from the ledger, as the user types into it
      if (c.rate) TypeInto(d.eDBSadzbaDPH, QString::fromLatin1(c.rate));
      TypeInto(d.eDBSpolu, QString::fromLatin1(c.total));
      Submit(f, Qt::Key_F12);
    });
    script.Then([&](TForm& f) {
      auto& ledger = dynamic_cast<TfrmESaldokonto&>(f);
      ASSERT_TRUE(ledger.list.LocateKey(invoice));
      // Return on the located invoice picks it for the payment and closes the ledger.
      QTest::keyClick(ledger.list.gr1, Qt::Key_Return);
    });
    // P opens the add dialog, which consumes both queued steps.
    QTest::keyClick(list.list.gr1, Qt::Key_P);
    const qint64 total = ToCents(QString::fromLatin1(c.total).toDouble());
    const QVariantList stored =
        Column(QStringLiteral("select cast(prijem_zaklad*100 as integer)||'/'||cast(prijem_dph*100 as integer)||'/'||"
                              "cast(prijem*100 as integer) from e_pokladna where e_faktury=%1")
                   .arg(invoice));
    // Exactly one movement must refer to the invoice.
    ASSERT_EQ(stored.size(), 1);
    // The stored base, VAT and total are joined in cents, e.g. "833/167/1000", and compared to the
    // case's own figures.
    EXPECT_EQ(stored[0].toString(), QStringLiteral("%1/%2/%3").arg(c.base).arg(c.vat).arg(total));

    // The new movement is the list's current row: its receipt.
    list.list.btnRefreshClick();
    TfrmEPokladnaTlac choice(&list, list.list);
    const QString text = PrintedText(QStringLiteral("doklad-%1.pdf").arg(c.book), [&] { choice.btn1->click(); });
    // Unlike the other test, here an empty print fails rather than skips.
    ASSERT_FALSE(text.isEmpty()) << "pdftotext is not installed";
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.title))) << text.toStdString();
    const std::optional<TPrintedAmounts> printed = AmountsLine(text);
    ASSERT_TRUE(printed) << text.toStdString();
    EXPECT_EQ(printed->base + printed->vat, printed->total) << text.toStdString();
    EXPECT_EQ(printed->total, total);
    EXPECT_EQ(printed->base, c.base);
    // With no rate typed, the rate is expected to be absent from the line, so the unmatched group
    // reads as empty.
    EXPECT_EQ(printed->rate, QString::fromLatin1(c.rate ? c.rate : ""));
  }
}

// Every order of typing the amounts (AmountTypingOrders), entered through the
// cash book's and the bank book's dialog, prints receipts whose base and VAT
// make the total, each with the amounts its dialog showed.
TEST_F(PartialPaymentReceipt, EveryOrderOfTypingPrintsTheAmountsTheDialogShowed) {
  AddKind(QStringLiteral("PD"), 1);
  AddKind(QStringLiteral("BV"), 2);
  for (const int book : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "book " << book);
    TfrmEPokladna list(nullptr, ProgramSettings.Rok, book);
    ShowActive(list);
    QStringList shown, expected;
    for (const TAmountTypingOrder& order : AmountTypingOrders()) {
      expected << QString::fromLatin1(order.shown);
      script.Then([&](TForm& f) {
        Activate(f);
        auto& d = dynamic_cast<TfrmEPokladnaPridaj&>(f);
        // The cash book's movements take direction -1 and the bank book's 1.
        d.eDBSmerPohybu->FindIt(book == 1 ? -1 : 1);
        TypeAmounts(d, order);
        shown << ShownAmounts(d);
        // The order's name describes the movement, cut to 50 characters.
        TypeInto(d.eDBPopis, QString::fromStdString(TypingOrderName(order)).left(50));
        TypeInto(d.eDBNazov, QStringLiteral("Kováč Peter"));
        TypeInto(d.eDBMesto, QStringLiteral("Poprad"));
        Submit(f, Qt::Key_F12);
      });
      // Each P opens one dialog, which consumes one queued step, so every typing order adds one
      // movement.
      QTest::keyClick(list.list.gr1, Qt::Key_P);
    }
    EXPECT_EQ(shown, expected);
    list.list.btnRefreshClick();
    // The book's movements are marked in key order, and the receipts are expected to print in that
    // order, matching `expected`.
    Mark(list.list, Column(QStringLiteral("select jedin from e_pokladna where typ=%1 order by jedin").arg(book)));
    TfrmEPokladnaTlac choice(&list, list.list);
    const QString text = PrintedText(QStringLiteral("doklady-%1.pdf").arg(book), [&] { choice.btn1->click(); });
    ASSERT_FALSE(text.isEmpty()) << "pdftotext is not installed";
    QStringList printed;
    // Every amounts line must add up on its own before being compared with what its dialog showed.
    for (const TPrintedAmounts& amounts : AmountsLines(text)) {
      EXPECT_EQ(amounts.base + amounts.vat, amounts.total) << text.toStdString();
      printed << QStringLiteral("%1/%2/%3").arg(amounts.base).arg(amounts.vat).arg(amounts.total);
    }
    QStringList expectedInCents;
    for (const QString& amounts : expected)
      expectedInCents << ShownInCents(amounts);
    EXPECT_EQ(printed, expectedInCents);
  }
}

} // namespace
