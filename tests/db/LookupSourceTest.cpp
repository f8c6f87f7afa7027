/*
 * Checks TLookupSource, which builds lookup statements from a table, a shown column, key columns,
 * an order and a match mode, and TLookupReader, which runs them. Each built statement carries SQL
 * text, bound parameters, the key slots it fills and a Runnable flag. Typed text always goes into
 * parameters, never into the SQL. Text a number column cannot hold yields a statement that is not
 * runnable. The reader tests use a fresh database: a writer connection commits rows, and a
 * separate connection reads them.
 */
#include "db/LookupSource.h"
#include "db/IBDatabase.h"
#include "db/IBError.h"
#include "db/LookupReader.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/SqlTestRoutines.h"
#include <gtest/gtest.h>

namespace {

// Shown column nazov_uplny with jedin in key slot 0 and priezvisko in slot 1, so every statement
// from this source reports key slots {0, 1}.
TLookupSource Members() {
  return TLookupSource(QStringLiteral("c_clenov"), QStringLiteral("nazov_uplny"), QStringLiteral("jedin"))
      .Key(1, QStringLiteral("priezvisko"))
      .OrderBy(QStringLiteral("nazov_uplny_x, jedin"))
      .Match(TLookupMatch::Shadow);
}

// The typed text contains a quote and a comment marker. Each case expects it only among the
// parameters, with the SQL naming the columns.
TEST(LookupSource, StatementsNameTheirColumnsAndBindEveryTypedText) {
  const QString injected = QStringLiteral("O'Neil' or 1=1 --");
  const struct {
    const char* what;
    TLookupStatement statement;
    const char* sql;
    QVariantMap params;
  } cases[] = {
      {"completion",
       Members().Completion(injected),
       "Select First 1 nazov_uplny,jedin,priezvisko\nfrom c_clenov where\nnazov_uplny_X starting UpperQPL2(:DATA)\n"
       "order by nazov_uplny_x, jedin",
       {{QStringLiteral("DATA"), injected}}},
      {"list of pieces",
       Members().List(QStringLiteral("*") + injected + QStringLiteral("*x")),
       "Select\nnazov_uplny,jedin,priezvisko\nfrom c_clenov\nwhere nazov_uplny_x containing UpperQPL2(:DATA1)\n"
       "and nazov_uplny_x containing UpperQPL2(:DATA2)\norder by nazov_uplny_x, jedin",
       {{QStringLiteral("DATA1"), injected}, {QStringLiteral("DATA2"), QStringLiteral("x")}}},
      {"stars alone add no condition",
       Members().List(QStringLiteral("***")),
       "Select\nnazov_uplny,jedin,priezvisko\nfrom c_clenov\norder by nazov_uplny_x, jedin",
       {}},
      {"list by the beginning, folded",
       Members().Match(TLookupMatch::Folded).Distinct().List(QStringLiteral("nov")),
       "Select\nDistinct\nnazov_uplny,jedin,priezvisko\nfrom c_clenov\n"
       "where UpperQPL2(nazov_uplny) starting UpperQPL2(:DATA)\norder by nazov_uplny_x, jedin",
       {{QStringLiteral("DATA"), QStringLiteral("nov")}}},
      {"equal text, collated",
       Members().Match(TLookupMatch::Folded).Equal(injected),
       "Select nazov_uplny,jedin,priezvisko\nfrom c_clenov\nwhere Upper(nazov_uplny COLLATE PXW_CSY)="
       "Upper(cast(:SWHERE as varchar(17) character set WIN1250) COLLATE PXW_CSY)",
       {{QStringLiteral("SWHERE"), injected}}},
      {"by two keys",
       Members().ByKeys({0, 1}, {4, injected}, true),
       "Select First 1 nazov_uplny,jedin,priezvisko\nfrom c_clenov\nWhere jedin=:SKEYVALUE\n"
       "and priezvisko=:SKEYVALUE2\norder by nazov_uplny_x, jedin",
       {{QStringLiteral("SKEYVALUE"), 4}, {QStringLiteral("SKEYVALUE2"), injected}}},
      {"any row ignores the condition",
       Members().Where(QStringLiteral("1=0")).AnyRow(),
       "Select first 1 nazov_uplny,jedin,priezvisko from c_clenov",
       {}},
  };
  // Every statement keeps the source's key slots and is runnable, because the shown column is
  // text.
  for (const auto& c : cases) {
    EXPECT_EQ(c.statement.Sql, QString::fromUtf8(c.sql)) << c.what;
    EXPECT_EQ(c.statement.Params, c.params) << c.what;
    EXPECT_EQ(c.statement.KeySlots, (std::vector<int>{0, 1})) << c.what;
    EXPECT_TRUE(c.statement.Runnable) << c.what;
  }
}

// A condition with its own parameter, plus key 4 (psc), must appear in each kind of statement,
// with ROK bound to 2026 and key slots {0, 1, 4}.
TEST(LookupSource, TheConditionAndItsValuesGoIntoEveryStatementThatLists) {
  const TLookupSource source =
      Members().Where({QStringLiteral("rok=:ROK"), {{QStringLiteral("ROK"), 2026}}}).Key(4, QStringLiteral("psc"));
  for (const TLookupStatement& statement :
       {source.Completion(QStringLiteral("č")), source.List(QString()), source.List(QStringLiteral("nov")),
        source.List(QStringLiteral("*nov")), source.Equal(QStringLiteral("Čierna Žofia")),
        source.ByKeys({0}, {5}, false), source.First()}) {
    EXPECT_TRUE(statement.Sql.contains(QStringLiteral("rok=:ROK"))) << statement.Sql.toStdString();
    EXPECT_EQ(statement.Params.value(QStringLiteral("ROK")), 2026) << statement.Sql.toStdString();
    EXPECT_EQ(statement.KeySlots, (std::vector<int>{0, 1, 4})) << statement.Sql.toStdString();
  }
}

// In the Number mode, "12a" gives no runnable statement, while "12,5" is read with a comma as the
// decimal mark and bound as 12.5.
TEST(LookupSource, ANumberColumnComparesNumbersAndATextNamesNoRow) {
  const TLookupSource source = TLookupSource(QStringLiteral("c_zo"), QStringLiteral("cislo"), QStringLiteral("jedin"))
                                   .Match(TLookupMatch::Number);
  EXPECT_FALSE(source.Equal(QStringLiteral("12a")).Runnable);
  const TLookupStatement twelve = source.Equal(QStringLiteral("12,5"));
  EXPECT_TRUE(twelve.Runnable);
  EXPECT_EQ(twelve.Params.value(QStringLiteral("SWHERE")), 12.5);
  EXPECT_TRUE(twelve.Sql.contains(QStringLiteral("Cast(cislo as numeric(18,4))=:SWHERE")));
  // The unique-text check follows the same rule: "x" is not runnable, and "7" binds VALUE 7 with
  // the row's KEY 3.
  TUniqueTextTest unique{QStringLiteral("c_zo"), QStringLiteral("cislo"), QStringLiteral("jedin"), {}, {},
                         TLookupMatch::Number};
  EXPECT_FALSE(unique.Statement(QStringLiteral("x"), 3, {}).Runnable);
  EXPECT_EQ(unique.Statement(QStringLiteral("7"), 3, {}).Params,
            (QVariantMap{{QStringLiteral("KEY"), 3LL}, {QStringLiteral("VALUE"), 7LL}}));
}

// The reader against a real database: rows with their keys, a value the
// column cannot hold, a failing statement, and rows committed meanwhile.
class LookupReaderTest : public ::testing::Test {
protected:
  // Two rows are committed by the writer before a separate connection is given to the reader.
  void SetUp() override {
    writer = database.Connect();
    ExecCommitted(*writer, QStringLiteral("create table kinds (jedin integer, nazov varchar(30), skratka varchar(5))"));
    ExecCommitted(*writer, QStringLiteral("insert into kinds values (1, 'Príjmový', 'PPD')"));
    ExecCommitted(*writer, QStringLiteral("insert into kinds values (2, 'Výdavkový', 'VPD')"));
    connection = database.Connect();
    reader.SetDatabase(connection.get());
  }
  // The source has key slots 0 (jedin) and 2 (skratka), with slot 1 unused, and lists rows in name
  // order.
  const TLookupSource kinds = TLookupSource(QStringLiteral("kinds"), QStringLiteral("nazov"), QStringLiteral("jedin"))
                                  .Key(2, QStringLiteral("skratka"))
                                  .OrderBy(QStringLiteral("nazov"));
  FreshDatabase database;
  std::unique_ptr<TIBDatabase> writer, connection;
  TLookupReader reader;
};

// Sorted by name, row 1 is "Výdavkový". Its slot 1 stays empty, and the reader reports the shown
// column's size, 30 as in varchar(30).
TEST_F(LookupReaderTest, ReadsTheShownTextAndEachKeyIntoItsPlace) {
  const std::vector<TLookupRow> rows = reader.Read(kinds.List(QString()));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].Text, QStringLiteral("Výdavkový"));
  EXPECT_EQ(rows[1].Keys[0], 2);
  EXPECT_FALSE(rows[1].Keys[1].isValid()) << "key 2 is not set";
  EXPECT_EQ(rows[1].Keys[2], QStringLiteral("VPD"));
  EXPECT_EQ(reader.ShownSize(), 30);
  // A text key for the integer column yields no rows and raises no error.
  EXPECT_TRUE(reader.Read(kinds.ByKeys({0}, {QStringLiteral("abc")}, false)).empty())
      << "a text where a number is expected names no row";
}

// A failing statement raises EIBError. The reader can still read afterwards and sees a row the
// writer committed after its earlier read.
TEST_F(LookupReaderTest, AFailedStatementRaisesAndTheNextReadSeesNewRows) {
  ASSERT_EQ(reader.Read(kinds.ByKeys({0}, {3}, false)).size(), 0u);
  EXPECT_THROW(reader.Read(TLookupSource(kinds).Where(QStringLiteral("no_such_column=1")).First()), EIBError);
  ExecCommitted(*writer, QStringLiteral("insert into kinds values (3, 'Faktúra', 'FA')"));
  const std::vector<TLookupRow> rows = reader.Read(kinds.ByKeys({0}, {3}, false));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Text, QStringLiteral("Faktúra"));
}

// With no database, a non-runnable statement returns no rows, while a runnable one raises
// EIBError.
TEST(LookupReader, WithoutADatabaseRefusesToRead) {
  TLookupReader reader;
  EXPECT_TRUE(reader
                  .Read(TLookupSource(QStringLiteral("c_zo"), QStringLiteral("cislo"), QStringLiteral("jedin"))
                            .Match(TLookupMatch::Number)
                            .Equal(QStringLiteral("x")))
                  .empty())
      << "a statement that cannot find a row never needs the server";
  EXPECT_THROW(
      reader.Read(TLookupSource(QStringLiteral("c_zo"), QStringLiteral("nazov"), QStringLiteral("jedin")).First()),
      EIBError);
}

} // namespace
