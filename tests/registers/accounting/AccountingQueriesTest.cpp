// The accounting registers' statements run on the embedded database: the
// numbers a new movement or invoice is offered, what a payment takes from
// the invoice it pays, and the lists' selects with their parameters.
#include "registers/accounting/AccountingQueries.h"
#include "registers/common/ListPattern.h"
#include "tests/registers/accounting/AccountingTestSupport.h"
#include "tests/support/FilledValue.h"
#include "tests/support/SqlTestRoutines.h"
#include <QtCore/QRegularExpression>

namespace {

// Lays down the invoice kinds of 2025 to 2027, then for 2025 and 2026 a cash receipt kind PD and a
// bank statement kind BV, both of type 1; `cash` keeps the keys of the two PD kinds in year order.
class AccountingQueriesTest : public AccountingTest {
protected:
  void SetUp() override {
    AccountingTest::SetUp();
    AddKinds();
    for (int rok : {2025, 2026}) {
      cash.append(AddKind(rok, QStringLiteral("PD"), QStringLiteral("Príjmový doklad"), 1));
      AddKind(rok, QStringLiteral("BV"), QStringLiteral("Bankový výpis"), 1);
    }
  }
  QList<int> cash; // the cash receipt kinds of 2025 and 2026
  // Rows gives each row as one string whose columns the tests read with section at '/'; value(0)
  // yields an empty string when the select returns no row, which is what a test then compares
  // against.
  QString First(const QString& sql, const QVariantMap& params) const { return Rows(sql, params).value(0); }
  // The first row of a select, column name to value; empty without a row.
  QVariantMap Row(const QString& sql, const QVariantMap& params) const {
    TTestStatement statement(db.get(), sql, params);
    TIBQuery& query = statement.Query();
    query.Open();
    QVariantMap row;
    // Only the current record is read, which right after Open is the first; a select with several
    // rows still yields one map.
    if (!query.IsEmpty())
      for (const auto& field : query.Fields())
        row.insert(field->FieldName(), field->AsVariant());
    return row;
  }
  // The rows of a list's query as the module fills it, in `order`.
  QStringList Listed(const std::function<void(TListQuery&)>& select, const QString& order) const {
    TListQuery q;
    select(q);
    // The order is appended as plain text after the module's select, so `order` may name an alias
    // such as a.p1 or a column position such as 1; the parameters the select function set on
    // q.Params are bound with it.
    return Rows(q.Text() + QStringLiteral("\norder by ") + order, q.Params);
  }
};

TEST_F(AccountingQueriesTest, ACashReceiptTakesTheNextNumberABankMovementContinuesTheLatestStatement) {
  // Two cash receipts of 2026 numbered 1 and 2 and one of 2025 numbered 9, each holding item 1.
  for (const auto& [rok, p1, p2] : {std::tuple{2026, 1, 1}, {2026, 2, 1}, {2025, 9, 1}})
    AddMovement({.Rok = rok, .Druh = QStringLiteral("PD"), .P1 = p1, .P2 = p2});
  // One bank statement of 2026 numbered 4, with items 1 and 2.
  for (int p2 : {1, 2})
    AddMovement({.Typ = 2, .Druh = QStringLiteral("BV"), .P1 = 4, .P2 = p2});
  // A cash receipt takes the highest number of its kind and year plus one: 2 gives 3 in 2026 and 9
  // gives 10 in 2025. A bank movement takes the highest number as it stands, so statement 4 gives
  // 4. A kind with no movement starts at 1 on either side.
  const struct {
    bool bank;
    const char* druh;
    int rok;
    QString number;
  } numbers[] = {
      {false, "PD", 2026, QStringLiteral("3")}, {false, "PD", 2025, QStringLiteral("10")},
      {true, "BV", 2026, QStringLiteral("4")},  {false, "XX", 2026, QStringLiteral("1")},
      {true, "XX", 2026, QStringLiteral("1")},
  };
  for (const auto& c : numbers)
    EXPECT_EQ(First(NextMovementNumberSql(c.bank),
                    {{QStringLiteral("ROK"), c.rok}, {QStringLiteral("DD"), QString::fromLatin1(c.druh)}}),
              c.number)
        << c.druh << ' ' << c.rok;
  // The next item is the highest p2 under the same kind, the year 2026 and the given number, plus
  // one: statement 4 holds items 1 and 2, so 3; receipt 2 holds item 1, so 2; receipt 7 holds
  // none, so 1.
  const struct {
    const char* druh;
    int p1;
    QString item;
  } items[] = {{"BV", 4, QStringLiteral("3")}, {"PD", 2, QStringLiteral("2")}, {"PD", 7, QStringLiteral("1")}};
  for (const auto& c : items)
    EXPECT_EQ(First(NextMovementItemSql(), {{QStringLiteral("ROK"), 2026},
                                            {QStringLiteral("DD"), QString::fromLatin1(c.druh)},
                                            {QStringLiteral("P1"), c.p1}}),
              c.item)
        << c.druh << ' ' << c.p1;
  // An invoice's next number in its kind and year.
  AddInvoice({.P1 = 5});
  // The 2025 invoice numbered 40 must not raise the 2026 number: in 2026, FV holds only invoice 5,
  // so the next is 6.
  AddInvoice({.Rok = 2025, .P1 = 40});
  EXPECT_EQ(
      First(NextInvoiceNumberSql(), {{QStringLiteral("ROK"), 2026}, {QStringLiteral("DD"), QStringLiteral("FV")}}),
      QStringLiteral("6"));
  // There is no FP invoice in 2026, so its numbering starts at 1.
  EXPECT_EQ(
      First(NextInvoiceNumberSql(), {{QStringLiteral("ROK"), 2026}, {QStringLiteral("DD"), QStringLiteral("FP")}}),
      QStringLiteral("1"));
}

TEST_F(AccountingQueriesTest, APaymentTakesTheInvoicesOpenAmountAndThePartnerOfItsSide) {
  const int issued = AddInvoice({.P1 = 7, .Spolu = 120});
  const int received = AddInvoice({.Typ = 21, .Druh = QStringLiteral("FP"), .P1 = 3, .Spolu = 80});
  // DOKLAD reads kind-number/year, followed by the partner's name and city. For type 11 the
  // partner is the buyer block (Odberateľ, ICO 111), and for type 21 it is the supplier block
  // (Dodávateľ, ICO 222). UHRADA counts the item total as positive on the issued side and negative
  // on the received side.
  const struct {
    int invoice, typ;
    QString doklad;
    int uhrada; // receivable less liability
    QString nazov, mesto, ico;
  } cases[] = {
      {issued, 11, QStringLiteral("FV-7/2026 - Odberateľ, Košice"), 120, QStringLiteral("Odberateľ"),
       QStringLiteral("Košice"), QStringLiteral("111")},
      {received, 21, QStringLiteral("FP-3/2026 - Dodávateľ, Prešov"), -80, QStringLiteral("Dodávateľ"),
       QStringLiteral("Prešov"), QStringLiteral("222")},
  };
  for (const auto& c : cases) {
    const QVariantMap key{{QStringLiteral("JEDIN"), c.invoice}};
    EXPECT_EQ(First(InvoiceTypeSql(), key), QString::number(c.typ));
    const QVariantMap ledger =
        Row(LedgerItemSql(), {{QStringLiteral("ROK"), 2026}, {QStringLiteral("JEDIN"), c.invoice}});
    EXPECT_EQ(ledger.value(QStringLiteral("DOKLAD")).toString(), c.doklad);
    // Rounded because the amount comes back as a double; 120 and -80 must match to the unit.
    EXPECT_EQ(qRound(ledger.value(QStringLiteral("UHRADA")).toDouble()), c.uhrada);
    EXPECT_EQ(ledger.value(QStringLiteral("TYP")).toInt(), c.typ);
    // The partner select is chosen by the case's type, so each case checks the side that its type
    // selects.
    const QVariantMap partner = Row(InvoicePartnerSql(c.typ), key);
    EXPECT_EQ(partner.value(QStringLiteral("NAZOV")).toString(), c.nazov);
    EXPECT_EQ(partner.value(QStringLiteral("MESTO")).toString(), c.mesto);
    EXPECT_EQ(partner.value(QStringLiteral("ICO")).toString(), c.ico);
  }
  // Not an open item of another year.
  EXPECT_TRUE(Rows(LedgerItemSql(), {{QStringLiteral("ROK"), 2025}, {QStringLiteral("JEDIN"), issued}}).isEmpty());
}

TEST_F(AccountingQueriesTest, TheListsShowTheirYearAndTypeAndAPartnerFromThePartsPresent) {
  AddInvoice({.P1 = 1});
  AddInvoice({.P1 = 2, .OdbNazov = QString()});
  AddInvoice({.P1 = 3, .OdbMesto = QString()});
  AddInvoice({.Rok = 2025, .P1 = 4});
  AddInvoice({.Typ = 21, .Druh = QStringLiteral("FP"), .P1 = 5});
  // Of each row, the first two columns and the fourth are kept; the fourth reads here as the
  // invoice's number. Only the three 2026 invoices of types 11 to 19 are listed: neither the 2025
  // invoice nor the received one appears. A missing name or city leaves no stray comma.
  QStringList partners;
  for (const QString& row : Listed([](TListQuery& q) { SelectInvoices(q, 2026, 11, 19); }, QStringLiteral("a.p1")))
    partners.append(row.section(QLatin1Char('/'), 0, 1) + QLatin1Char('/') + row.section(QLatin1Char('/'), 3, 3));
  EXPECT_EQ(partners, QStringList({QStringLiteral("Odberateľ, Košice/111/1"), QStringLiteral("Košice/111/2"),
                                   QStringLiteral("Odberateľ/111/3")}));
  // The received invoices' list shows the supplier block rather than the buyer's.
  EXPECT_EQ(Listed([](TListQuery& q) { SelectInvoices(q, 2026, 21, 29); }, QStringLiteral("a.p1"))
                .value(0)
                .section(QLatin1Char('/'), 0, 1),
            QStringLiteral("Dodávateľ, Prešov/222"));

  // One movement of each type in 2026, and one in 2025 that neither list may show.
  AddMovement({.P1 = 1});
  AddMovement({.Typ = 2, .Druh = QStringLiteral("BV"), .P1 = 2});
  AddMovement({.Rok = 2025, .P1 = 3});
  for (const auto& [typ, druh] : {std::pair{1, "PD"}, {2, "BV"}}) {
    const QStringList rows = Listed([typ = typ](TListQuery& q) { SelectMovements(q, 2026, typ); }, QStringLiteral("1"));
    ASSERT_EQ(rows.size(), 1) << typ;
    EXPECT_EQ(rows[0].section(QLatin1Char('/'), 1, 1), QString::fromLatin1(druh));
  }

  // The 2026 PD kind; the filter keeps only the row whose first column is this key, whatever else
  // the kinds' list holds.
  const int kind = cash[1];
  QStringList kinds = Listed(SelectDocumentKinds, QStringLiteral("1"));
  kinds = kinds.filter(QRegularExpression(QStringLiteral("^%1/").arg(kind)));
  ASSERT_EQ(kinds.size(), 1);
  EXPECT_TRUE(kinds[0].startsWith(QStringLiteral("%1/PD/Príjmový doklad/").arg(kind))) << kinds[0].toStdString();
  EXPECT_NE(kinds[0].section(u'/', 3), QString()) << "the kind's type is shown as its text";

  // AddPartner fixes the street to Hlavná 1 and the postcode to 04001. The list shows
  // key/name/street/city/ICO, while the identity select leads with name/street/postcode/city/ICO.
  const int partner = AddPartner(QStringLiteral("Rybárske potreby"), QStringLiteral("Nitra"), QStringLiteral("123"));
  EXPECT_EQ(Listed(SelectPartners, QStringLiteral("1")),
            QStringList(QStringLiteral("%1/Rybárske potreby/Hlavná 1/Nitra/123").arg(partner)));
  EXPECT_EQ(First(PartnerIdentitySql(), {{QStringLiteral("JEDIN"), partner}}).section(u'/', 0, 4),
            QStringLiteral("Rybárske potreby/Hlavná 1/04001/Nitra/123"));
}

// The cash book's filter as its panel hands it over: each value keeps its
// own rows, texts are bound whole (diacritics and an apostrophe included),
// the description is found as a part in any letter case, and values not
// given filter nothing.
TEST_F(AccountingQueriesTest, MovementsByDateKindNumberDirectionDescriptionAndCounterparty) {
  // The member is inserted by plain SQL, because the filter matches movements by this key.
  const int clen =
      InsertRow(QStringLiteral("c_clenov_id"),
                QStringLiteral("insert into c_clenov (jedin,meno,priezvisko) values (:JEDIN,'Ján','Novák')"), {});
  // All three movements are of type 1 in 2026, so the unfiltered cash list holds each of them. The
  // dates, kinds, numbers and directions are chosen so that each case picks a different subset.
  const int partner = AddPartner(QStringLiteral("Rybárske potreby"), QStringLiteral("Žilina"));
  const int poplatok =
      AddMovement({.P1 = 1, .Datum = QDate(2026, 1, 15), .Popis = QStringLiteral("Členský príspevok"), .Clen = clen});
  const int nakup = AddMovement({.P1 = 2,
                                 .Smer = -1,
                                 .Datum = QDate(2026, 4, 2),
                                 .Popis = QStringLiteral("Nákup krmiva 'Kapor'"),
                                 .Partner = partner});
  const int dar = AddMovement({.Druh = QStringLiteral("BV"),
                               .P1 = 7,
                               .Datum = QDate(2026, 6, 30),
                               .Popis = QStringLiteral("Dar od p. O'Neilla"),
                               .Nazov = QStringLiteral("O'Neill Ľudovít"),
                               .Mesto = QStringLiteral("Ružomberok")});
  // nazov_uplny is not part of AddMovement's insert, so the value read here is whatever the
  // database made of it. The counterparty case then filters by that exact text.
  const QString oneill =
      Column(QStringLiteral("select nazov_uplny from e_pokladna where jedin=:J"), {{QStringLiteral("J"), dar}})
          .value(0)
          .toString();
  ASSERT_TRUE(oneill.contains(QStringLiteral("O'Neill Ľudovít"))) << oneill.toStdString();
  const auto only = Filled<TMovementFilter>;
  const struct {
    const char* what;
    TMovementFilter filter;
    QVariantList keys;
  } cases[] = {
      {"nothing given", {}, {poplatok, nakup, dar}},
      {"dates, reversed",
       only([](TMovementFilter& f) {
         // The bounds are given latest first and still take April 2 and June 30; the April 2 bound
         // itself counts.
         f.Date = {QDate(2026, 12, 31), QDate(2026, 4, 2)};
       }),
       {nakup, dar}},
      {"kind", only([](TMovementFilter& f) { f.Kind = QStringLiteral("BV"); }), {dar}},
      {"numbers",
       only([](TMovementFilter& f) {
         // Both ends count: number 2 is nakup and number 7 is dar, while 1 is left out.
         f.Number = {2, 7};
       }),
       {nakup, dar}},
      {"until a number", only([](TMovementFilter& f) { f.Number.To = 1; }), {poplatok}},
      {"direction", only([](TMovementFilter& f) { f.Direction = -1; }), {nakup}},
      {"description, a part in another case",
       only([](TMovementFilter& f) { f.Description = QStringLiteral("členský"); }),
       {poplatok}},
      {"description with an apostrophe",
       only([](TMovementFilter& f) { f.Description = QStringLiteral("'Kapor'"); }),
       {nakup}},
      {"a blank description is none",
       only([](TMovementFilter& f) { f.Description = QStringLiteral(" "); }),
       {poplatok, nakup, dar}},
      {"member", only([&](TMovementFilter& f) { f.Member = clen; }), {poplatok}},
      {"partner", only([&](TMovementFilter& f) { f.Partner = partner; }), {nakup}},
      {"another counterparty with an apostrophe", only([&](TMovementFilter& f) { f.Other = oneill; }), {dar}},
  };
  // Each case runs the 2026 list of type 1 through the filter the panel would hand over.
  for (const auto& c : cases)
    EXPECT_EQ(Filtered([](TListQuery& q) { SelectMovements(q, 2026, 1); },
                       [&](TListQuery& q) { FilterMovements(q, c.filter); }),
              c.keys)
        << c.what;
}

} // namespace
