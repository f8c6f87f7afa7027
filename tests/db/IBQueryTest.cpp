/*
 * Tests TIBQuery and TIBSQL on a fresh copy of the test database: Slovak text, every column type,
 * blobs, refused values, results larger than the blocks that hold rows, statement kinds and time
 * stamps. The last tests call ScaleDecimal and ParseParams with no database. Queries made by Query
 * share the fixture's transaction tr. Exec and Scalar set up and check data in transactions of
 * their own, so a test commits tr before Scalar counts what its queries left.
 */
#include "db/IBDecimal.h"
#include "db/IBError.h"
#include "db/IBParamParser.h"
#include "tests/db/DbTestSupport.h"
#include "tests/support/ScopedEnvironment.h"

namespace {

class IBQueryTest : public DbTest {
protected:
  // An open query over the test connection in the started transaction.
  std::unique_ptr<TIBQuery> Query(const QString& sql) {
    // The transaction is started only when it is not running, so several queries of one test share
    // it; after a Commit, the next call starts another.
    if (!tr->InTransaction()) tr->StartTransaction();
    auto query = std::make_unique<TIBQuery>();
    query->SetDatabase(db.get());
    query->SetTransaction(tr.get());
    query->SetSQL(sql);
    // The query is neither prepared nor opened here; callers set its parameters first and then
    // call Open or ExecSQL.
    return query;
  }
};

TEST_F(IBQueryTest, SlovakTextRoundTripsExactly) {
  const QString text = QStringLiteral("áäčďéíĺľňóôŕšťúýžÁÄČĎÉÍĹĽŇÓÔŔŠŤÚÝŽ");
  Exec(QStringLiteral("INSERT INTO T_TEXT (ID, NAZOV, KOD, POZNAMKA) VALUES (1, :N, :K, :P)"),
       {{QStringLiteral("N"), text}, {QStringLiteral("K"), QStringLiteral("ŽĽ")}, {QStringLiteral("P"), text}});
  auto query = Query(QStringLiteral("SELECT NAZOV, KOD, POZNAMKA, UPPER(NAZOV) FROM T_TEXT WHERE NAZOV = :N"));
  // The parameter is written N in the statement; the lower-case name still finds it.
  query->ParamByName(QStringLiteral("n")).SetValue(text);
  query->Open();
  ASSERT_EQ(query->RecordCount(), 1);
  EXPECT_EQ(query->FieldByName(QStringLiteral("NAZOV")).AsString(), text);
  // KOD is CHAR(5), so the two letters come back padded with three blanks to five characters.
  EXPECT_EQ(query->FieldByName(QStringLiteral("KOD")).AsString(), QStringLiteral("ŽĽ   ")); // CHAR keeps its blanks
  EXPECT_EQ(query->FieldByName(QStringLiteral("POZNAMKA")).AsString(), text);
  EXPECT_EQ(query->FieldByName(QStringLiteral("POZNAMKA")).DataType(), TFieldType::Memo);
  // The server's UPPER of the stored text must equal Qt's upper-casing of the same letters.
  EXPECT_EQ(query->FieldByNumber(3).AsString(), text.toUpper());
}

TEST_F(IBQueryTest, TextOutsideCodePageIsRefusedBeforeTheServer) {
  const QString alien = QStringLiteral("Kapor Ж");
  auto asParam = Query(QStringLiteral("INSERT INTO T_TEXT (ID, NAZOV) VALUES (1, :NAZOV)"));
  asParam->ParamByName(QStringLiteral("NAZOV")).SetValue(alien);
  auto asBlob = Query(QStringLiteral("INSERT INTO T_TEXT (ID, POZNAMKA) VALUES (2, :POZNAMKA)"));
  asBlob->ParamByName(QStringLiteral("POZNAMKA")).SetValue(alien);
  // Here the letters sit in the statement's own text rather than in a bound value.
  auto inText = Query(QStringLiteral("INSERT INTO T_TEXT (ID, NAZOV) VALUES (3, '") + alien + QStringLiteral("')"));
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"parameter", [&] { asParam->ExecSQL(); }},
      {"blob parameter", [&] { asBlob->ExecSQL(); }},
      {"statement text", [&] { inText->ExecSQL(); }},
      {"raw statement", [&] {
         // Immediate execution through TIBSQL must check the text as well.
         TIBSQL(db.get(), tr.get())
             .ExecImmediate(QStringLiteral("INSERT INTO T_TEXT (ID, NAZOV) VALUES (4, '") + alien +
                            QStringLiteral("')"));
       }}};
  // Each way must fail inside this layer: both acceptance and a server error count as failures,
  // and the layer's error must name the character it could not convert.
  for (const auto& [name, run] : cases) {
    try {
      run();
      ADD_FAILURE() << name << ": accepted";
    } catch (const EIBInterBaseError& e) {
      ADD_FAILURE() << name << ": reached the server: " << e.what();
    } catch (const EIBError& e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("Ж"))) << name << ": " << e.what();
    }
  }
  // Committing and then counting through Scalar shows that none of the four rows reached the
  // table.
  tr->Commit();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_TEXT")).toInt(), 0);
}

TEST_F(IBQueryTest, BoundTextIsDataNotSql) {
  const QString attack = QStringLiteral("x' OR '1'='1");
  Exec(QStringLiteral("INSERT INTO T_TEXT (ID, NAZOV) VALUES (1, 'Kapor')"));
  auto query = Query(QStringLiteral("SELECT ID FROM T_TEXT WHERE NAZOV = :N"));
  query->ParamByName(QStringLiteral("N")).SetValue(attack);
  query->Open();
  // The whole string is compared as one value, so it matches no row.
  EXPECT_TRUE(query->IsEmpty());
  // Once a row holds that very string, reopening the same query finds it.
  Exec(QStringLiteral("INSERT INTO T_TEXT (ID, NAZOV) VALUES (2, :N)"), {{QStringLiteral("N"), attack}});
  query->Close();
  query->Open();
  ASSERT_EQ(query->RecordCount(), 1);
  EXPECT_EQ(query->FieldByName(QStringLiteral("ID")).AsInteger(), 2);
}

// In is bound as the parameter, Out is what reading the column back must give, and Type is the
// field type the query reports.
struct TypeCase {
  const char* Column;
  QVariant In;
  QVariant Out;
  TFieldType Type;
};

TEST_F(IBQueryTest, ColumnTypesRoundTripThroughParameters) {
  const QDateTime stamp(QDate(2024, 2, 29), QTime(23, 59, 58, 123));
  // N is NUMERIC(15,2), reported as Currency, and rounds on decimal digits: "12.345" gives 12.35,
  // the double 2.675 gives 2.68, and "-1,005", written with a comma, gives -1.01. N4,
  // NUMERIC(9,4), is reported as Float.
  const TypeCase cases[] = {
      {"S", -32768, -32768, TFieldType::SmallInt},
      {"I", 2147483647, 2147483647, TFieldType::Integer},
      {"L", Q_INT64_C(-9000000000000000000), Q_INT64_C(-9000000000000000000), TFieldType::LargeInt},
      {"N", 1234567.89, 1234567.89, TFieldType::Currency},
      {"N", QStringLiteral("12.345"), 12.35, TFieldType::Currency},
      {"N", 2.675, 2.68, TFieldType::Currency},
      {"N", QStringLiteral("-1,005"), -1.01, TFieldType::Currency},
      {"N4", -0.0001, -0.0001, TFieldType::Float},
      {"F", 0.1, 0.1, TFieldType::Float},
      {"D", QDate(1899, 12, 30), QDate(1899, 12, 30), TFieldType::Date},
      {"D", QDate(2099, 1, 1), QDate(2099, 1, 1), TFieldType::Date},
      {"T", QTime(7, 30, 15, 250), QTime(7, 30, 15, 250), TFieldType::Time},
      {"TS", stamp, stamp, TFieldType::DateTime},
      {"B", true, true, TFieldType::Boolean},
      {"I", QVariant(), QVariant(), TFieldType::Integer},
  };
  int id = 0;
  for (const TypeCase& c : cases) {
    const QString column = QString::fromLatin1(c.Column);
    SCOPED_TRACE(column.toStdString() + " " + c.In.toString().toStdString());
    // Only the value is bound; the column name goes into the text through arg. Each case writes a
    // new row with ID 1, 2 and so on.
    Exec(QStringLiteral("INSERT INTO T_TYPES (ID, %1) VALUES (:ID, :V)").arg(column),
         {{QStringLiteral("ID"), ++id}, {QStringLiteral("V"), c.In}});
    auto query = Query(QStringLiteral("SELECT %1 FROM T_TYPES WHERE ID = :ID").arg(column));
    query->ParamByName(QStringLiteral("ID")).SetValue(id);
    query->Open();
    const TField& field = query->FieldByNumber(0);
    EXPECT_EQ(field.DataType(), c.Type);
    // Doubles are compared within EXPECT_DOUBLE_EQ's tolerance, every other value exactly.
    if (c.Out.typeId() == QMetaType::Double) {
      EXPECT_DOUBLE_EQ(field.AsFloat(), c.Out.toDouble());
    } else {
      EXPECT_EQ(field.AsVariant(), c.Out);
    }
    // The last case binds a null QVariant, which must read back as a null field.
    EXPECT_EQ(field.IsNull(), c.Out.isNull());
  }
}

TEST_F(IBQueryTest, BinaryBlobKeepsEveryByte) {
  QByteArray bytes(200000, '\0');
  // The pattern i * 7 % 256 runs through all 256 byte values, zero among them, across 200000
  // bytes.
  for (qsizetype i = 0; i < bytes.size(); ++i)
    bytes[i] = char(i * 7 % 256);
  Exec(QStringLiteral("INSERT INTO T_TEXT (ID, DATA) VALUES (1, :D)"), {{QStringLiteral("D"), bytes}});
  auto query = Query(QStringLiteral("SELECT DATA FROM T_TEXT"));
  query->Open();
  EXPECT_EQ(query->FieldByNumber(0).DataType(), TFieldType::Blob);
  EXPECT_EQ(query->FieldByNumber(0).AsVariant().toByteArray(), bytes);
}

TEST_F(IBQueryTest, BadValuesGiveClearErrorsNeverTruncation) {
  // 0: refused by this layer before the server sees it; otherwise a code the server reports.
  const std::tuple<const char*, QVariant, int> cases[] = {
      {"INSERT INTO T_TYPES (ID, S) VALUES (1, :V)", 40000, 0},
      {"INSERT INTO T_TYPES (ID, I) VALUES (1, :V)", QStringLiteral("dvanásť"), 0},
      {"INSERT INTO T_TYPES (ID, D) VALUES (1, :V)", QStringLiteral("31.02.2024"), 0},
      {"INSERT INTO T_TYPES (ID, D) VALUES (1, :V)", QDate(), 0},
      {"INSERT INTO T_TYPES (ID, TS) VALUES (1, :V)", QDateTime(QDate(10000, 1, 1), QTime(0, 0)), 0},
      {"INSERT INTO T_TYPES (ID, N) VALUES (1, :V)", 1e17, 0},
      {"INSERT INTO T_TEXT (ID, KOD) VALUES (1, :V)", QStringLiteral("Šesť znakov"), 335544321},
  };
  // Each case runs in tr. An EIBParamValueError means this layer refused the value, and the case
  // must expect 0; a server error must carry the case's code. 40000 is beyond SMALLINT, 31
  // February and a null QDate are no dates, year 10000 is beyond a timestamp, 1e17 is beyond
  // NUMERIC(15,2), and the eleven-character text is longer than CHAR(5).
  for (const auto& [sql, value, code] : cases) {
    auto query = Query(QString::fromLatin1(sql));
    query->ParamByName(QStringLiteral("V")).SetValue(value);
    try {
      query->ExecSQL();
      ADD_FAILURE() << sql << " accepted " << value.toString().toStdString();
    } catch (const EIBInterBaseError& e) {
      EXPECT_TRUE(e.ErrorCodes().contains(code)) << sql << " " << e.what();
    } catch (const EIBParamValueError& e) {
      EXPECT_EQ(0, code) << sql << " " << e.what();
    }
  }
  tr->Commit();
  // After the commit both tables must still be empty, so no refused value left a row, truncated or
  // not.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_TEXT")).toInt() +
                Scalar(QStringLiteral("SELECT COUNT(*) FROM T_TYPES")).toInt(),
            0);
  auto query = Query(QStringLiteral("SELECT * FROM T_TEXT WHERE ID = :ID"));
  // A name the statement does not have is an error, not a new parameter.
  EXPECT_THROW(query->ParamByName(QStringLiteral("NAZOV")), EIBError);
  // Positional ? markers are refused when the query opens.
  query->SetSQL(QStringLiteral("SELECT * FROM T_TEXT WHERE ID = ?"));
  EXPECT_THROW(query->Open(), EIBError);
}

TEST_F(IBQueryTest, RowsStayReadableAfterCommitAndNavigate) {
  for (int id = 1; id <= 3; ++id)
    Exec(QStringLiteral("INSERT INTO T_PARENT (ID, NAZOV) VALUES (:ID, :N)"),
         {{QStringLiteral("ID"), id}, {QStringLiteral("N"), QStringLiteral("Ryba %1").arg(id)}});
  auto query = Query(QStringLiteral("SELECT ID, NAZOV FROM T_PARENT ORDER BY ID DESC"));
  query->Open();
  // The transaction ends right after Open; the rows below are read from memory.
  tr->Commit();
  ASSERT_EQ(query->RecordCount(), 3);
  // Locate ignores case here, so "ryba 2" finds "Ryba 2".
  EXPECT_TRUE(query->Locate(QStringLiteral("NAZOV"), QStringLiteral("ryba 2"), loCaseInsensitive));
  EXPECT_EQ(query->FieldByName(QStringLiteral("ID")).AsInteger(), 2);
  // Rows come in descending order, so the last one is ID 1.
  query->Last();
  EXPECT_EQ(query->FieldByName(QStringLiteral("NAZOV")).AsString(), QStringLiteral("Ryba 1"));
  // ID is declared NOT NULL, so its field definition is required.
  EXPECT_EQ(query->FieldByName(QStringLiteral("ID")).Def().Required, true);
  db->Close(); // the rows are in memory; the prepared statement goes with the connection
  EXPECT_EQ(query->FieldByName(QStringLiteral("NAZOV")).AsString(), QStringLiteral("Ryba 1"));
  EXPECT_FALSE(query->Prepared());
  db->Open();
  // The transaction is started again before the query opens anew on the reopened connection.
  tr->StartTransaction();
  query->Close();
  query->Open();
  EXPECT_EQ(query->RecordCount(), 3);
  db.reset(); // a query that outlives its connection fails cleanly
  tr.reset();
  query->Close();
  EXPECT_THROW(query->Open(), EIBError);
}

TEST_F(IBQueryTest, ExecSqlReportsRowsAffectedAndRepeatsWithNewValues) {
  auto insert = Query(QStringLiteral("INSERT INTO T_PARENT (ID, NAZOV) VALUES (:ID, :N || :N)"));
  for (int id = 1; id <= 4; ++id) {
    insert->ParamByName(QStringLiteral("ID")).SetValue(id);
    // For id 1 to 4 the letter is 'b' to 'e'; N appears twice in the statement, so ID 3 stores
    // "dd".
    insert->ParamByName(QStringLiteral("N")).SetValue(QString(QLatin1Char(QLatin1Char('a' + id))));
    insert->ExecSQL();
    EXPECT_EQ(insert->RowsAffected(), 1);
  }
  // The repeated :N counts once among the parameters.
  EXPECT_EQ(insert->Params().size(), 2u);
  auto update = Query(QStringLiteral("UPDATE T_PARENT SET NAZOV = NAZOV || '!' WHERE ID > :ID"));
  update->ParamByName(QStringLiteral("ID")).SetValue(1);
  update->ExecSQL();
  // IDs 2, 3 and 4 are greater than 1; the update turns "dd" into "dd!".
  EXPECT_EQ(update->RowsAffected(), 3);
  auto check = Query(QStringLiteral("SELECT NAZOV FROM T_PARENT WHERE ID = 3"));
  check->Open();
  EXPECT_EQ(check->FieldByNumber(0).AsString(), QStringLiteral("dd!"));
}

TEST_F(IBQueryTest, ProcedureWrittenWithColonsAndSemicolonsRuns) {
  // Both forms are opened and give one row, since EXECUTE PROCEDURE counts as a statement that
  // returns rows.
  const char* statements[] = {"SELECT Y FROM P_DOUBLE(:X)", "EXECUTE PROCEDURE P_DOUBLE(:X)"};
  for (const char* sql : statements) {
    auto query = Query(QString::fromLatin1(sql));
    query->ParamByName(QStringLiteral("X")).SetValue(21);
    query->Open();
    ASSERT_EQ(query->RecordCount(), 1) << sql;
    EXPECT_EQ(query->FieldByName(QStringLiteral("Y")).AsInteger(), 42) << sql;
  }
}

// In PSQL a colon names a variable; an EXECUTE BLOCK takes its values
// through parameters of its input list, and a procedure's body written
// through a query keeps its variables.
TEST_F(IBQueryTest, PsqlKeepsItsVariablesAndABlockItsInputParameters) {
  auto block = Query(QStringLiteral("EXECUTE BLOCK (X INT = :X) RETURNS (R INT) AS DECLARE I INT = 1; "
                                    "BEGIN R = :X + :I; SUSPEND; END"));
  ASSERT_EQ(block->Params().size(), 1u);
  block->ParamByName(QStringLiteral("X")).SetValue(5);
  block->Open();
  ASSERT_EQ(block->RecordCount(), 1);
  EXPECT_EQ(block->FieldByName(QStringLiteral("R")).AsInteger(), 6);
  block->Close();

  auto create = Query(QStringLiteral("CREATE PROCEDURE P_PLUS_ONE (X INT) RETURNS (R INT) AS BEGIN "
                                     "SELECT :X + 1 FROM RDB$DATABASE INTO :R; SUSPEND; END"));
  // A procedure body takes no parameters, so its :X and :R are left to the server.
  EXPECT_TRUE(create->Params().empty());
  create->ExecSQL();
  // The procedure is committed before the next query calls it.
  tr->Commit();
  auto call = Query(QStringLiteral("SELECT R FROM P_PLUS_ONE(:X)"));
  call->ParamByName(QStringLiteral("X")).SetValue(41);
  call->Open();
  EXPECT_EQ(call->FieldByNumber(0).AsInteger(), 42);
}

// The server tells the kind of a statement after preparing it; a statement
// that would end or replace the transaction is refused, and the transaction
// goes on working.
TEST_F(IBQueryTest, StatementKindsAndTransactionControlRefused) {
  const struct {
    const char* sql;
    TIBStatementType type;
    // Tells whether ReturnsRows must be true for the statement.
    bool rows;
  } cases[] = {
      {"SELECT ID FROM T_PARENT", TIBStatementType::Select, true},
      {"SELECT ID FROM T_PARENT FOR UPDATE", TIBStatementType::SelectForUpdate, true},
      {"UPDATE T_PARENT SET NAZOV = NAZOV", TIBStatementType::Update, false},
      {"INSERT INTO T_PARENT (ID, NAZOV) VALUES (1, 'a')", TIBStatementType::Insert, false},
      {"DELETE FROM T_PARENT", TIBStatementType::Delete, false},
      {"CREATE TABLE T_KIND (ID INTEGER)", TIBStatementType::Ddl, false},
      {"EXECUTE PROCEDURE P_DOUBLE(2)", TIBStatementType::ExecProcedure, true},
      {"SAVEPOINT S1", TIBStatementType::Savepoint, false},
      {"COMMIT", TIBStatementType::Commit, false},
      {"ROLLBACK", TIBStatementType::Rollback, false},
      {"SET TRANSACTION", TIBStatementType::StartTransaction, false},
  };
  for (const auto& c : cases) {
    auto query = Query(QString::fromLatin1(c.sql));
    EXPECT_EQ(query->StatementType(), c.type) << c.sql;
    EXPECT_EQ(query->ReturnsRows(), c.rows) << c.sql;
  }
  // Each control statement throws, the transaction stays open, and a following query still runs in
  // it.
  for (const char* sql : {"COMMIT", "ROLLBACK WORK", "SET TRANSACTION READ ONLY"}) {
    EXPECT_THROW(Query(QString::fromLatin1(sql))->ExecSQL(), EIBError) << sql;
    ASSERT_TRUE(tr->InTransaction());
    auto check = Query(QStringLiteral("SELECT COUNT(*) FROM T_PARENT"));
    EXPECT_NO_THROW(check->Open()) << sql;
  }
  tr->Commit();
}

// A selectable block of `count` rows: N, a text, a value that is Null on every
// seventh row, a time stamp and a text blob on every 500th row.
QString GeneratedRows(int count) {
  // %1 becomes count. For example, N = 7 gives a null X, N = 500 gives B = "Poznámka 500", and TS
  // is N minutes after the block's starting stamp.
  return QStringLiteral("EXECUTE BLOCK RETURNS (N INTEGER, T VARCHAR(60), X INTEGER, TS TIMESTAMP, "
                        "B BLOB SUB_TYPE TEXT) AS BEGIN N = 0; WHILE (N < %1) DO BEGIN N = N + 1; "
                        "T = 'Riadok č. ' || N || ' – Ľubovoľný text'; X = IIF(MOD(N, 7) = 0, NULL, N * 3); "
                        "TS = DATEADD(N MINUTE TO TIMESTAMP '2024-03-30 23:00:00'); "
                        "B = IIF(MOD(N, 500) = 0, 'Poznámka ' || N, NULL); SUSPEND; END END")
      .arg(count);
}

// Checks every value of every row of a GeneratedRows result, read row-wise.
void ExpectGeneratedRows(const TIBQuery& query, int count, const char* which) {
  // An ASSERT in this helper returns from it at the first wrong value, so a broken result reports
  // one row instead of thousands. Row indices start at zero; N is row + 1.
  ASSERT_EQ(query.RecordCount(), count) << which;
  for (int row = 0; row < count; ++row) {
    const int n = row + 1;
    ASSERT_EQ(query.ValueAt(row, 0), QVariant(n)) << which << " row " << n;
    ASSERT_EQ(query.ValueAt(row, 1).toString(), QStringLiteral("Riadok č. %1 – Ľubovoľný text").arg(n)) << which;
    ASSERT_EQ(query.ValueAt(row, 2), n % 7 == 0 ? QVariant() : QVariant(n * 3)) << which << " row " << n;
    ASSERT_EQ(query.ValueAt(row, 3).toDateTime(), QDateTime(QDate(2024, 3, 30), QTime(23, 0)).addSecs(60 * n));
    ASSERT_EQ(query.ValueAt(row, 4), n % 500 == 0 ? QVariant(QStringLiteral("Poznámka %1").arg(n)) : QVariant())
        << which << " row " << n;
  }
}

TEST_F(IBQueryTest, LargeResultsKeepEveryRowWhileOthersOpenAndClose) {
  // Some thousand rows fill several of the blocks the rows are kept in.
  auto first = Query(GeneratedRows(2000));
  first->Open();
  auto second = Query(GeneratedRows(1301));
  // The first two results are open at the same time.
  second->Open();
  ExpectGeneratedRows(*first, 2000, "first");
  ExpectGeneratedRows(*second, 1301, "second");
  // The memory of a closed result serves the next one; the open one must not change.
  first->Close();
  auto third = Query(GeneratedRows(2500));
  third->Open();
  ExpectGeneratedRows(*second, 1301, "second after the first closed");
  ExpectGeneratedRows(*third, 2500, "third");

  // Navigation, null rules, bookmarks and Locate over the whole set.
  TIBQuery& q = *third;
  q.Last();
  EXPECT_EQ(q.FieldByName(QStringLiteral("N")).AsInteger(), 2500);
  // The bookmark of row 2500 is kept to return to after the scans.
  const TBookmark last = q.GetBookmark();
  q.First();
  int rows = 0, nulls = 0;
  for (; !q.Eof(); q.Next()) {
    ++rows;
    nulls += q.FieldByName(QStringLiteral("X")).IsNull();
  }
  EXPECT_EQ(rows, 2500);
  // X is null for N = 7, 14, ..., 2499, which is 2500 / 7 = 357 rows.
  EXPECT_EQ(nulls, 2500 / 7);
  // After the loop the cursor stays on the last row, where X = 2500 * 3; the field name is given
  // in lower case.
  EXPECT_EQ(q.FieldByName(QStringLiteral("x")).AsInteger(), 2500 * 3);
  // The trailing blank ends the number, so the prefix fits row 2346 alone; its X is 2346 * 3 =
  // 7038.
  EXPECT_TRUE(q.Locate(QStringLiteral("T"), QStringLiteral("riadok č. 2346 "), loCaseInsensitive | loPartialKey));
  // RecNo counts from 1.
  EXPECT_EQ(q.RecNo(), 2346);
  EXPECT_EQ(q.FieldByName(QStringLiteral("X")).AsString(), QStringLiteral("7038"));
  q.GotoBookmark(last);
  // 2500 is a multiple of 500, so this row's blob holds text.
  EXPECT_EQ(q.FieldByName(QStringLiteral("B")).AsString(), QStringLiteral("Poznámka 2500"));
  EXPECT_TRUE(q.Locate(QStringLiteral("N"), 2000));
  EXPECT_EQ(q.FieldByName(QStringLiteral("B")).AsString(), QStringLiteral("Poznámka 2000"));
  // 2000 minutes are 33 hours 20 minutes, so 23:00 on 30 March moves to 08:20 on 1 April.
  EXPECT_EQ(q.FieldByName(QStringLiteral("TS")).AsDateTime(),
            DateTime::FromDateTime(QDateTime(QDate(2024, 4, 1), QTime(8, 20))));
}

TEST_F(IBQueryTest, EmptySingleAndWideResults) {
  const std::tuple<int, const char*> counts[] = {{0, "empty"}, {1, "one row"}, {7, "seven rows"}};
  for (const auto& [count, which] : counts) {
    auto query = Query(GeneratedRows(count));
    query->Open();
    ExpectGeneratedRows(*query, count, which);
    // Only an empty result is at its end as soon as it opens.
    EXPECT_EQ(query->Eof(), count == 0) << which;
  }
  // Rows longer than the blocks the rows are kept in.
  auto wide = Query(QStringLiteral(
      "EXECUTE BLOCK RETURNS (A VARCHAR(30000), B VARCHAR(30000), C VARCHAR(30000), N INTEGER) AS BEGIN N = 0; "
      "WHILE (N < 3) DO BEGIN N = N + 1; A = LPAD('', 30000, 'a') || ''; B = LPAD(N, 30000, 'ž'); "
      "C = IIF(N = 2, NULL, RPAD(N, 29999, 'c') || 'ľ'); SUSPEND; END END"));
  wide->Open();
  ASSERT_EQ(wide->RecordCount(), 3);
  for (int row = 0; row < 3; ++row) {
    const QString n = QString::number(row + 1);
    EXPECT_EQ(wide->ValueAt(row, 0).toString(), QString(30000, QLatin1Char('a')));
    // LPAD fills 29999 'ž' before the one-digit N.
    EXPECT_EQ(wide->ValueAt(row, 1).toString(), QString(29999, QChar(0x017E)) + n);
    EXPECT_EQ(wide->ValueAt(row, 2),
              row == 1 ? QVariant() : QVariant(n + QString(29998, QLatin1Char('c')) + QChar(0x013E)));
    EXPECT_EQ(wide->ValueAt(row, 3), QVariant(row + 1));
  }
}

TEST_F(IBQueryTest, TimeStampInTheSkippedSpringHourReadsAsStored) {
  // The zone is one hour east, with summer time from the last Sunday of March to the last Sunday
  // of October at 03:00. So 02:30 on the day of the spring switch does not exist in local time.
  TScopedEnvironment central("TZ", QStringLiteral("CET-1CEST,M3.5.0,M10.5.0/3"));
  Exec(QStringLiteral("INSERT INTO T_TYPES (ID, TS) VALUES (1, TIMESTAMP '2021-03-28 02:30:00')"));
  Exec(QStringLiteral("INSERT INTO T_TYPES (ID, TS) VALUES (2, TIMESTAMP '2021-03-28 03:30:00')"));
  auto query = Query(QStringLiteral("SELECT TS FROM T_TYPES ORDER BY ID"));
  query->Open();
  // The field reference follows the cursor, so after Next it reads the second row.
  TField& stamp = query->FieldByNumber(0);
  EXPECT_EQ(stamp.AsString(), QStringLiteral("28.03.2021 02:30:00"));
  // The stamp must come back unchanged, equal to the same wall time built in UTC, rather than
  // moved into the following hour.
  EXPECT_EQ(stamp.AsDateTime(), DateTime::FromDateTime(QDateTime(QDate(2021, 3, 28), QTime(2, 30), Qt::UTC)));
  query->Next();
  EXPECT_EQ(stamp.AsString(), QStringLiteral("28.03.2021 03:30:00"));
}

TEST(IBDecimalTest, ScalesOnDecimalDigits) {
  // Scaling works on decimal digits and rounds halves away from zero. 2.675 at 2 gives 268 rather
  // than 267, -0.125 gives -13, "12,5" with a comma gives 13, "5e-3" at 2 is 0.5 and gives 1,
  // while "5e-4" is 0.05 and gives 0. Values beyond qint64, such as 2^63 or 1e17 scaled by 100,
  // and texts that are no number give nullopt.
  const std::tuple<QVariant, int, std::optional<qint64>> cases[] = {
      {2.675, 2, 268},
      {1.005, 2, 101},
      {-0.125, 2, -13},
      {0.29, 2, 29},
      {QStringLiteral("12,5"), 0, 13},
      {QStringLiteral("5e-3"), 2, 1},
      {QStringLiteral("5e-4"), 2, 0},
      {QStringLiteral("1.5E3"), 1, 15000},
      {QStringLiteral(" 42 "), 0, 42},
      {Q_INT64_C(9223372036854775807), 0, Q_INT64_C(9223372036854775807)},
      {Q_UINT64_C(9223372036854775808), 0, std::nullopt},
      {1e17, 2, std::nullopt},
      {true, 0, 1},
      {QStringLiteral("12a"), 0, std::nullopt},
      {QStringLiteral("."), 0, std::nullopt},
      {QStringLiteral(""), 0, std::nullopt},
  };
  for (const auto& [value, decimals, expected] : cases)
    EXPECT_EQ(ScaleDecimal(value, decimals), expected) << value.toString().toStdString() << " " << decimals;
}

struct ParseCase {
  const char* Sql;
  // The statement with each named parameter replaced by ?.
  const char* Parsed;
  // The names in order of appearance, repeats included, upper-cased.
  const char* Names; // separated by commas
};

TEST(IBParamParserTest, FindsNamesOutsideLiteralsAndComments) {
  // A colon inside quotes, a comment, a q literal or an unterminated literal marks no parameter,
  // nor does one followed by a blank. PSQL bodies and data definition keep their colons, except an
  // EXECUTE BLOCK's input list. The keywords count only at the start of the statement, after any
  // comments.
  const ParseCase cases[] = {
      {"SELECT * FROM T WHERE A=:A AND B = :b_2", "SELECT * FROM T WHERE A=? AND B = ?", "A,B_2"},
      {"UPDATE T SET X=:X WHERE Y=:x", "UPDATE T SET X=? WHERE Y=?", "X,X"},
      {"SELECT ':A', \"B:C\" FROM T WHERE Z=:Z", "SELECT ':A', \"B:C\" FROM T WHERE Z=?", "Z"},
      {"SELECT 'it''s :X' FROM T", "SELECT 'it''s :X' FROM T", ""},
      {"SELECT 1 -- :NIE\nFROM T /* :ANI */ WHERE A=:ÁNO", "SELECT 1 -- :NIE\nFROM T /* :ANI */ WHERE A=?", "ÁNO"},
      {"SELECT 'neukončený :X", "SELECT 'neukončený :X", ""},
      {"SELECT 1 FROM T WHERE A = : B", "SELECT 1 FROM T WHERE A = : B", ""},
      // A q'...' literal holds quotes of its own.
      {"SELECT q'{it's :X}' FROM T WHERE A=:A", "SELECT q'{it's :X}' FROM T WHERE A=?", "A"},
      // In a PSQL body a colon names a variable; an EXECUTE BLOCK takes
      // parameters in its input list alone, data definition none.
      {"execute block returns (r int) as declare i int = 5; begin r = :i + 1; suspend; end",
       "execute block returns (r int) as declare i int = 5; begin r = :i + 1; suspend; end", ""},
      {"/* x */ EXECUTE\nBLOCK (X INT = :X, S VARCHAR(9) = (:s)) RETURNS (R INT) AS BEGIN R = :X; SUSPEND; END",
       "/* x */ EXECUTE\nBLOCK (X INT = ?, S VARCHAR(9) = (?)) RETURNS (R INT) AS BEGIN R = :X; SUSPEND; END", "X,S"},
      {"execute block as declare n int; begin select count(*) from t into :n; end",
       "execute block as declare n int; begin select count(*) from t into :n; end", ""},
      {"EXECUTE PROCEDURE P :A", "EXECUTE PROCEDURE P ?", "A"},
      {"create or alter procedure P returns (n int) as begin select 1 from t into :n; suspend; end",
       "create or alter procedure P returns (n int) as begin select 1 from t into :n; suspend; end", ""},
      {"-- t\nRECREATE TRIGGER T FOR X BEFORE INSERT AS BEGIN NEW.A = :V; END",
       "-- t\nRECREATE TRIGGER T FOR X BEFORE INSERT AS BEGIN NEW.A = :V; END", ""},
      {"alter function F (x int) returns int as begin return :x; end",
       "alter function F (x int) returns int as begin return :x; end", ""},
      {"create package body K as begin procedure P as declare i int; begin i = :i; end end",
       "create package body K as begin procedure P as declare i int; begin i = :i; end end", ""},
      // Other statements that start with the same words take parameters.
      {"CREATE OR ALTER VIEW V AS SELECT 1 FROM T", "CREATE OR ALTER VIEW V AS SELECT 1 FROM T", ""},
      {"UPDATE T SET A = :A WHERE B = 'execute block'", "UPDATE T SET A = ? WHERE B = 'execute block'", "A"},
      {"SELECT :EXECUTE FROM T", "SELECT ? FROM T", "EXECUTE"},
  };
  for (const ParseCase& c : cases) {
    const TIBParsedSql parsed = ParseParams(QString::fromUtf8(c.Sql));
    EXPECT_EQ(parsed.Sql, QString::fromUtf8(c.Parsed)) << c.Sql;
    EXPECT_EQ(parsed.Names.join(QLatin1Char(',')), QString::fromUtf8(c.Names)) << c.Sql;
  }
}

} // namespace
