/*
 * Tests the IB data set classes, the metadata helpers and the field type mapping against a small
 * database made by MakeTownsDatabase. It holds two linked tables, a table with a quoted mixed-case
 * name, three indexes (one descending, one on an expression) and a view. Each IBDataSetTest has
 * its own connection with a default transaction, so queries and tables built through Query and
 * Table run in that transaction. The tests cover filters, master-detail links, BeforeOpen,
 * persistent and lookup fields, index order and links, and login parameters.
 */
#include "db/IBTable.h"
#include "core/DataSource.h"
#include "db/IBError.h"
#include "db/IBMetadata.h"
#include "tests/db/DbTestSupport.h"

namespace {

// Shortens QStringLiteral for the many literals below.
#define S(text) QStringLiteral(text)

// Towns and their ponds, a view and an expression index, made once for the run.
void MakeTownsDatabase(const QString& path) {
  TIBDatabase database;
  database.SetDatabaseName(path);
  database.CreateDatabase();
  // Ponds 10 and 11 belong to town 1 in district SC, pond 12 to town 2 in PK, and pond 13 to town
  // 1 but in PK; the lookup and master tests depend on that mismatch.
  const QString statements[] = {
      S("CREATE TABLE MESTA (ID INTEGER NOT NULL PRIMARY KEY, NAZOV VARCHAR(40), OKRES VARCHAR(20))"),
      S("CREATE TABLE VODY (ID INTEGER NOT NULL PRIMARY KEY, MESTO_ID INTEGER, OKRES VARCHAR(20), "
        "NAZOV VARCHAR(40), HA NUMERIC(9,2), ZALOZENA DATE)"),
      S("CREATE TABLE \"Zmiešané\" (\"Kód\" INTEGER)"),
      S("CREATE INDEX IX_VODY_MESTO ON VODY (MESTO_ID, OKRES)"),
      S("CREATE DESCENDING INDEX IX_VODY_HA ON VODY (HA)"),
      S("CREATE INDEX IX_VODY_VYRAZ ON VODY COMPUTED BY (UPPER(NAZOV))"),
      S("CREATE VIEW V_VODY AS SELECT NAZOV FROM VODY"),
      S("INSERT INTO MESTA VALUES (1, 'Senec', 'SC')"),
      S("INSERT INTO MESTA VALUES (2, 'Pezinok', 'PK')"),
      S("INSERT INTO MESTA VALUES (3, 'Modra', 'PK')"),
      S("INSERT INTO VODY VALUES (10, 1, 'SC', 'Slnečné jazerá', 70.5, '1960-05-01')"),
      S("INSERT INTO VODY VALUES (11, 1, 'SC', 'Martinský les', 12.25, '1975-03-15')"),
      S("INSERT INTO VODY VALUES (12, 2, 'PK', 'Kučišdorf', 3, NULL)"),
      S("INSERT INTO VODY VALUES (13, 1, 'PK', 'Štrkovisko', 40, '2001-01-01')"),
  };
  // Each statement commits on its own, so tables exist before the indexes, the view and the
  // inserts that use them.
  for (const QString& statement : statements) {
    TIBTransaction transaction(&database);
    transaction.StartTransaction();
    TIBSQL(&database, &transaction).ExecImmediate(statement);
    transaction.Commit();
  }
  database.Close();
}

class IBDataSetTest : public ::testing::Test {
protected:
  // Members are built in declaration order: fresh first, then db connected to it, then tr on db,
  // which becomes the default transaction.
  IBDataSetTest() : fresh(&MakeTownsDatabase), db(fresh.Connect()), tr(db.get()) { db->SetDefaultTransaction(&tr); }

  std::unique_ptr<TIBQuery> Query(const QString& sql) {
    auto query = std::make_unique<TIBQuery>();
    query->SetDatabase(db.get());
    query->SetSQL(sql);
    return query;
  }
  std::unique_ptr<TIBTable> Table(const QString& name) {
    auto table = std::make_unique<TIBTable>();
    table->SetDatabase(db.get());
    table->SetTableName(name);
    return table;
  }
  // One column of every row, as text.
  static QStringList Column(TDataSet& dataSet, const QString& field) {
    QStringList values;
    // Null values become empty strings through VariantText, which is what the lookup tests compare
    // against.
    for (int r = 0; r < dataSet.RecordCount(); ++r)
      values.append(VariantText(dataSet.ValueAt(r, dataSet.FieldByName(field).Index())));
    return values;
  }

  // Sorts a copy, for checks where row order is not part of the claim.
  static QStringList Sorted(QStringList list) {
    list.sort();
    return list;
  }

  FreshDatabase fresh;
  std::unique_ptr<TIBDatabase> db;
  TIBTransaction tr;
};

TEST_F(IBDataSetTest, QueryWithoutTransactionWorksInTheDefaultOneAndStartsIt) {
  auto query = Query(S("SELECT NAZOV FROM MESTA ORDER BY ID"));
  // The default transaction starts only when the first query opens.
  EXPECT_FALSE(tr.InTransaction());
  query->Open();
  EXPECT_TRUE(tr.InTransaction());
  EXPECT_EQ(Column(*query, S("NAZOV")), (QStringList{S("Senec"), S("Pezinok"), S("Modra")}));
  db->SetDefaultTransaction(nullptr);
  // With no default transaction, a query without its own transaction cannot open.
  EXPECT_THROW(Query(S("SELECT 1 FROM RDB$DATABASE"))->Open(), EIBError);
}

TEST_F(IBDataSetTest, FilterIsTheServersConditionOverTheResultKeepingItsOrder) {
  // The statement ends in a line comment, which must not hide the filter condition added to it.
  auto query = Query(S("SELECT NAZOV, HA FROM VODY ORDER BY HA DESC -- largest first"));
  query->SetFilter(S("HA > 10"));
  query->Open();
  EXPECT_EQ(query->RecordCount(), 4) << "a filter that is not switched on filters nothing";
  query->SetFiltered(true);
  EXPECT_TRUE(query->Active()) << "an open query runs again with its filter";
  // HA > 10 keeps 70.5, 40 and 12.25 in the query's descending order and drops Kučišdorf with 3.
  EXPECT_EQ(Column(*query, S("NAZOV")), (QStringList{S("Slnečné jazerá"), S("Štrkovisko"), S("Martinský les")}));
  // A parameter in a filter is refused and the query is left closed.
  EXPECT_THROW(query->SetFilter(S("NAZOV = :MENO")), EIBError) << "run-time values are bound, never part of a filter";
  EXPECT_FALSE(query->Active());
  query->SetFilter(S("NAZOV LIKE '%:%' OR NAZOV STARTING WITH 'K'"));
  query->Open();
  EXPECT_EQ(Column(*query, S("NAZOV")), QStringList{S("Kučišdorf")}) << "a colon inside a literal is no parameter";
}

TEST_F(IBDataSetTest, MasterFillsUnboundParametersOfItsFieldsAndMovesTheDetail) {
  auto towns = Query(S("SELECT ID, OKRES FROM MESTA ORDER BY ID"));
  TDataSource source;
  source.SetDataSet(towns.get());
  // :ID and :OKRES take the master's current field values; :HA is bound by the program and keeps
  // its own value.
  auto ponds = Query(S("SELECT NAZOV FROM VODY WHERE MESTO_ID = :ID AND OKRES = :OKRES AND HA > :HA ORDER BY ID"));
  ponds->SetDataSource(&source);
  ponds->ParamByName(S("HA")).SetValue(5);
  ponds->ParamByName(S("HA")).SetBound(true);
  towns->Open();
  ponds->Open();
  // Senec is ID 1 in SC, so ponds 10 and 11 match and pond 13 of district PK does not.
  EXPECT_EQ(Column(*ponds, S("NAZOV")), (QStringList{S("Slnečné jazerá"), S("Martinský les")}));
  towns->Next();
  EXPECT_TRUE(ponds->Active());
  EXPECT_EQ(Column(*ponds, S("NAZOV")), QStringList()) << "Pezinok's pond is too small";
  EXPECT_EQ(ponds->ParamByName(S("HA")).Value(), QVariant(5)) << "a bound parameter is the program's";
  // Changed while open; the new value applies at the next reopen, when the master moves.
  ponds->ParamByName(S("HA")).SetValue(1);
  towns->Prior(); // back at Senec: its pond of the other district stays out
  towns->Next();
  // Pezinok with HA > 1 now yields pond 12 with 3 ha.
  EXPECT_EQ(Column(*ponds, S("NAZOV")), QStringList{S("Kučišdorf")});
  towns->Next();
  // Modra, town 3, has no ponds at all.
  EXPECT_TRUE(ponds->IsEmpty());
}

TEST_F(IBDataSetTest, BeforeOpenRunsAtEveryOpenAndItsErrorStopsTheOpen) {
  auto query = Query(S("SELECT NAZOV FROM MESTA WHERE ID = :ID"));
  int opens = 0;
  // Runs on each Open: the first two opens select IDs 1 and 2, and the third throws before the
  // statement runs.
  query->BeforeOpen = [&] {
    if (++opens == 3) throw EIBError(S("zastavené"));
    query->ParamByName(S("ID")).SetValue(opens);
  };
  query->Open();
  EXPECT_EQ(Column(*query, S("NAZOV")), QStringList{S("Senec")});
  query->Close();
  query->Open();
  EXPECT_EQ(Column(*query, S("NAZOV")), QStringList{S("Pezinok")});
  query->Close();
  EXPECT_THROW(query->Open(), EIBError);
  EXPECT_FALSE(query->Active());
}

TEST_F(IBDataSetTest, PersistentFieldsAreTheOnlyFieldsWithTheirTypes) {
  auto ponds = Query(S("SELECT ID, NAZOV, HA, ZALOZENA FROM VODY ORDER BY ID"));
  const QList<TFieldDef> defs = ponds->FieldDefinitions();
  EXPECT_FALSE(ponds->Active()) << "definitions are described, nothing runs";
  ASSERT_EQ(defs.size(), 4);
  // NUMERIC(9,2) is described as BCD, and VARCHAR(40) has size 40.
  EXPECT_EQ(IBFieldTypeOf(defs[2].DataType), TIBFieldType::ftBCD);
  EXPECT_EQ(defs[1].Size, 40);
  // The lowercase name matches NAZOV regardless of case and keeps the given spelling, and ID is
  // left out since only persistent fields exist.
  ponds->AddPersistentField({S("nazov"), TIBFieldType::ftString, 40});
  ponds->AddPersistentField({S("HA"), TIBFieldType::ftInteger, 0});
  ponds->AddPersistentField({S("ZALOZENA"), TIBFieldType::ftDateTime, 0});
  ponds->Open();
  EXPECT_EQ(ponds->FieldNames(), (QStringList{S("nazov"), S("HA"), S("ZALOZENA")}));
  EXPECT_EQ(ponds->FieldByName(S("HA")).DataType(), TFieldType::Integer);
  // Read as integers, 70.5 becomes 71 and 12.25 becomes 12.
  EXPECT_EQ(Column(*ponds, S("HA")), (QStringList{S("71"), S("12"), S("3"), S("40")})) << "read as integers";
  EXPECT_EQ(ponds->FieldByName(S("ZALOZENA")).AsVariant(), QVariant(QDateTime(QDate(1960, 5, 1), QTime(0, 0))));
  ponds->Last();
  EXPECT_EQ(ponds->FieldByName(S("NAZOV")).AsString(), S("Štrkovisko"));
  // CHYBA is not a column of the statement, so the next open fails.
  ponds->AddPersistentField({S("CHYBA"), TIBFieldType::ftString, 10});
  EXPECT_FALSE(ponds->Active()) << "changing the fields closes";
  EXPECT_THROW(ponds->Open(), EIBError);
  // Removal matches the name regardless of case.
  ponds->RemovePersistentField(S("chyba"));
  ponds->Open();
  EXPECT_EQ(ponds->FieldCount(), 3);
  // With no persistent fields, all four columns of the statement are fields again.
  ponds->ClearPersistentFields();
  ponds->Open();
  EXPECT_EQ(ponds->FieldCount(), 4);
}

TEST_F(IBDataSetTest, LookupFieldTakesTheResultOfTheRowWhoseKeysMatch) {
  auto towns = Query(S("SELECT ID, OKRES, NAZOV FROM MESTA"));
  auto ponds = Query(S("SELECT ID, MESTO_ID, OKRES, NAZOV FROM VODY ORDER BY ID"));
  ponds->AddPersistentField({S("NAZOV"), TIBFieldType::ftString, 40});
  // Pond keys MESTO_ID;OKRES match town fields ID;OKRES in order, with spaces after the separator
  // allowed, and the result is the town's NAZOV.
  TIBPersistentField town{S("MESTO"),  TIBFieldType::ftString, 40,        true, S("MESTO_ID;OKRES"),
                          towns.get(), S("ID; OKRES"),         S("NAZOV")};
  ponds->AddPersistentField(town);
  ponds->Open();
  EXPECT_EQ(Column(*ponds, S("MESTO")), (QStringList{QString(), QString(), QString(), QString()}))
      << "a closed lookup data set gives Null";
  towns->Open();
  // Pond 10 (1,SC) and 11 (1,SC) give Senec, 12 (2,PK) gives Pezinok, and 13 (1,PK) matches no
  // town.
  EXPECT_EQ(Column(*ponds, S("MESTO")), (QStringList{S("Senec"), S("Senec"), S("Pezinok"), QString()}))
      << "Štrkovisko lies in Senec but is kept by another district: no row has both keys";
  towns->SetSQL(S("SELECT ID, OKRES, 'Mesto ' || NAZOV AS NAZOV FROM MESTA"));
  towns->Open();
  // Reads the lookup on the ponds' current row, pond 10, through the reopened towns statement.
  EXPECT_EQ(ponds->FieldByName(S("MESTO")).AsString(), S("Mesto Senec")) << "the lookup follows its data set";
  // Changed through the field's pointer; it applies at the next open, which fails because CHYBA is
  // no field of ponds.
  ponds->FindPersistentField(S("MESTO"))->KeyFields = S("CHYBA");
  ponds->Close();
  EXPECT_THROW(ponds->Open(), EIBError);
}

// Lookup fields whose results are one another's (a data set's lookup into
// itself giving the field itself, or two data sets' lookups giving each
// other) read one another without end: such a field has no value, and the
// other fields read as they are.
TEST_F(IBDataSetTest, LookupFieldsReadingOneAnotherAreNull) {
  auto towns = Query(S("SELECT ID, NAZOV FROM MESTA ORDER BY ID"));
  auto ponds = Query(S("SELECT ID, MESTO_ID, NAZOV FROM VODY ORDER BY ID"));
  ponds->AddPersistentField({S("ID"), TIBFieldType::ftInteger, 0});
  ponds->AddPersistentField({S("MESTO_ID"), TIBFieldType::ftInteger, 0});
  ponds->AddPersistentField({S("NAZOV"), TIBFieldType::ftString, 40});
  // SAM looks up ponds itself by ID and returns SAM, a cycle of one field.
  ponds->AddPersistentField({S("SAM"), TIBFieldType::ftString, 40, true, S("ID"), ponds.get(), S("ID"), S("SAM")});
  // MESTO returns towns' VODA, which in turn returns ponds' MESTO, a cycle across two data sets.
  ponds->AddPersistentField(
      {S("MESTO"), TIBFieldType::ftString, 40, true, S("MESTO_ID"), towns.get(), S("ID"), S("VODA")});
  towns->AddPersistentField({S("ID"), TIBFieldType::ftInteger, 0});
  towns->AddPersistentField({S("NAZOV"), TIBFieldType::ftString, 40});
  towns->AddPersistentField(
      {S("VODA"), TIBFieldType::ftString, 40, true, S("ID"), ponds.get(), S("MESTO_ID"), S("MESTO")});
  towns->Open();
  ponds->Open();
  const QStringList none{QString(), QString(), QString(), QString()};
  EXPECT_EQ(Column(*ponds, S("SAM")), none);
  EXPECT_EQ(Column(*ponds, S("MESTO")), none);
  EXPECT_EQ(Column(*towns, S("VODA")), (QStringList{QString(), QString(), QString()}));
  // The fields outside the cycles keep their values.
  EXPECT_EQ(Column(*ponds, S("NAZOV")),
            (QStringList{S("Slnečné jazerá"), S("Martinský les"), S("Kučišdorf"), S("Štrkovisko")}));
}

TEST_F(IBDataSetTest, TableReadsInIndexOrderWithFilterAndStoredNames) {
  auto ponds = Table(S("vody"));
  // The index name is matched regardless of case.
  ponds->SetIndexName(S("ix_vody_ha"));
  ponds->Open();
  // Descending HA gives 70.5 (10), 40 (13), 12.25 (11), 3 (12).
  EXPECT_EQ(Column(*ponds, S("ID")), (QStringList{S("10"), S("13"), S("11"), S("12")})) << "a descending index";
  ponds->SetIndexFieldNames(S("mesto_id; nazov"));
  // Town 1 by name gives Martinský les (11), Slnečné jazerá (10), Štrkovisko (13), then town 2's
  // pond 12.
  EXPECT_EQ(Column(*ponds, S("ID")), (QStringList{S("11"), S("10"), S("13"), S("12")}));
  // IndexFields returns the names as they were given, not as they are stored.
  EXPECT_EQ(ponds->IndexFields(), (QStringList{S("mesto_id"), S("nazov")}));
  ponds->SetFilter(S("HA < 50"));
  ponds->SetFiltered(true);
  // HA < 50 drops pond 10 and keeps the index order of the rest.
  EXPECT_EQ(Column(*ponds, S("ID")), (QStringList{S("11"), S("13"), S("12")}));
  auto odd = Table(S("Zmiešané"));
  odd->Open();
  EXPECT_EQ(odd->FieldNames(), QStringList{S("Kód")});
  // Unary plus turns each captureless lambda into a function pointer, so they fit one initializer
  // list; each sets a name that does not exist, and the error comes at Open.
  for (auto* settings :
       {+[](TIBTable& t) { t.SetTableName(S("NIKDE")); }, +[](TIBTable& t) { t.SetIndexName(S("IX_NIKDE")); },
        +[](TIBTable& t) { t.SetIndexFieldNames(S("NIKDE")); }}) {
    auto table = Table(S("VODY"));
    settings(*table);
    EXPECT_THROW(table->Open(), EIBError);
  }
}

// A table component not yet given its database, as the designer's inspector
// asks it for its index choices: each question is refused with the reason.
TEST(IBTableTest, TableWithoutDatabaseRefusesItsIndexesAndItsOpen) {
  TIBTable table;
  table.SetTableName(S("VODY"));
  table.SetIndexName(S("IX_VODY_MESTO"));
  for (auto* ask :
       {+[](TIBTable& t) { t.IndexDefs(); }, +[](TIBTable& t) { t.IndexFields(); }, +[](TIBTable& t) { t.Open(); }}) {
    try {
      ask(table);
      ADD_FAILURE() << "not refused";
    } catch (const EIBError& error) {
      // Each of the three calls must fail with this exact message.
      EXPECT_EQ(error.Message(), S("Tabuľka nemá databázu."));
    }
  }
  EXPECT_FALSE(table.Active());
}

TEST_F(IBDataSetTest, TableFollowsItsMasterByIndexFieldsAndLeavesSurplusMasterFieldsUnjoined) {
  auto towns = Table(S("MESTA"));
  towns->SetIndexFieldNames(S("ID"));
  TDataSource source;
  source.SetDataSet(towns.get());
  auto ponds = Table(S("VODY"));
  ponds->SetIndexName(S("IX_VODY_MESTO"));
  ponds->SetMasterSource(&source);
  // Master fields pair in order with the index fields MESTO_ID and OKRES; NAZOV has no index field
  // left and joins nothing.
  ponds->SetMasterFields(S("ID;OKRES;NAZOV"));
  towns->Open();
  ponds->Open();
  // Senec (ID 1, SC) gives ponds 10 and 11.
  EXPECT_EQ(Sorted(Column(*ponds, S("ID"))), (QStringList{S("10"), S("11")}));
  towns->Next();
  EXPECT_EQ(Column(*ponds, S("ID")), QStringList{S("12")});
  // Only ID joins now, so all three ponds of town 1 match whatever their district.
  ponds->SetMasterFields(S("ID"));
  towns->First();
  // The index on MESTO_ID, OKRES puts district PK before SC within town 1.
  EXPECT_EQ(Column(*ponds, S("ID")).first(), S("13")) << "district PK sorts first";
  EXPECT_EQ(Sorted(Column(*ponds, S("ID"))), (QStringList{S("10"), S("11"), S("13")}));
  // Clearing the index while a master link is set is refused and closes the table.
  EXPECT_THROW(ponds->SetIndexName(QString()), EIBError) << "a master link needs the detail's index";
  EXPECT_FALSE(ponds->Active());
}

TEST(IBFieldTypeTest, CodesNamesAndCoreTypes) {
  EXPECT_EQ(IBFieldTypeName(TIBFieldType::ftUnknown), S("ftUnknown"));
  EXPECT_EQ(IBFieldTypeName(TIBFieldType::ftDateTime), S("ftDateTime"));
  // Code 35 is ftGuid; 36 and negative codes map to ftUnknown.
  EXPECT_EQ(IBFieldTypeName(IBFieldTypeFromCode(35)), S("ftGuid"));
  EXPECT_EQ(IBFieldTypeFromCode(36), TIBFieldType::ftUnknown);
  EXPECT_EQ(IBFieldTypeFromCode(-1), TIBFieldType::ftUnknown);
  // Each core type must come back unchanged after mapping to an IB field type and back.
  for (TFieldType core : {TFieldType::String, TFieldType::SmallInt, TFieldType::Integer, TFieldType::LargeInt,
                          TFieldType::Float, TFieldType::Currency, TFieldType::Boolean, TFieldType::Date,
                          TFieldType::Time, TFieldType::DateTime, TFieldType::Memo, TFieldType::Blob})
    EXPECT_EQ(CoreFieldType(IBFieldTypeOf(core)), core) << int(core);
  // ftWord has no core type of its own and maps to Integer; ftVariant maps to Unknown.
  EXPECT_EQ(CoreFieldType(TIBFieldType::ftWord), TFieldType::Integer);
  EXPECT_EQ(CoreFieldType(TIBFieldType::ftVariant), TFieldType::Unknown);
}

TEST_F(IBDataSetTest, MetadataListsTablesWithoutViewsAndSystemTablesAndTheirIndexes) {
  // The view and the system tables are left out, and the mixed-case name comes back as stored.
  EXPECT_EQ(IBTableNames(*db), (QStringList{S("MESTA"), S("VODY"), S("Zmiešané")}));
  // Any relation name, views included, is matched regardless of case and returned as stored, or
  // empty when none matches.
  EXPECT_EQ(IBRelationName(*db, S("v_vody")), S("V_VODY"));
  EXPECT_EQ(IBRelationName(*db, S("nikde")), QString());
  EXPECT_EQ(IBColumnNames(*db, S("MESTA")), (QStringList{S("ID"), S("NAZOV"), S("OKRES")}));
  const QList<TIBIndexDef> indexes = IBIndexDefs(*db, S("VODY"));
  // The three created indexes plus the primary key's; in the expected order the unique primary key
  // index comes last.
  ASSERT_EQ(indexes.size(), 4);
  EXPECT_EQ(indexes[0].Name, S("IX_VODY_HA"));
  EXPECT_TRUE(indexes[0].Descending);
  EXPECT_EQ(indexes[1].Fields, (QStringList{S("MESTO_ID"), S("OKRES")}));
  EXPECT_EQ(indexes[2].Fields, QStringList()) << "an index on an expression has no fields";
  EXPECT_TRUE(indexes[3].Unique) << indexes[3].Name.toStdString();
  db->Close();
  // Metadata reads need an open connection.
  EXPECT_THROW(IBTableNames(*db), EIBError);
}

TEST_F(IBDataSetTest, ParameterLinesAndTheLoginPromptGiveTheLogin) {
  TIBDatabase other;
  other.SetDatabaseName(fresh.Path());
  other.SetUserName(S("NIKTO"));
  // user_name here overrides SetUserName; keys are matched regardless of case, with or without the
  // isc_dpb_ prefix, and the empty line is accepted.
  other.SetParams(
      {S("user_name=sysdba"), S("ISC_DPB_PASSWORD=tajné"), S("lc_ctype=UTF8"), S(""), S("sql_role_name=RDB$ADMIN")});
  other.Open();
  // The server reports the user name in upper case.
  EXPECT_EQ(other.UserNames().value(0), S("SYSDBA"));
  other.Close();
  other.SetParams({S("num_buffers=100")});
  try {
    other.Open();
    ADD_FAILURE() << "an unknown parameter line was accepted";
  } catch (const EIBError& e) {
    // The error for an unknown parameter line quotes the line.
    EXPECT_TRUE(e.Message().contains(S("num_buffers=100"))) << e.what();
  }
  QString asked;
  // The handler gets the database name and the user from the parameters, replaces the user, and
  // allows the login only when no password was given.
  TIBDatabase::SetLoginHandler([&](const QString& name, QString& user, QString& password) {
    asked = name + S(" ") + user;
    user = S("SYSDBA");
    return password.isEmpty();
  });
  other.SetParams({S("user_name=PRVY")});
  other.SetLoginPrompt(true);
  other.Open();
  EXPECT_EQ(asked, fresh.Path() + S(" PRVY"));
  other.Close();
  other.SetParams({S("password=x")});
  // password=x makes the handler return false, which cancels the login and leaves the database
  // disconnected.
  EXPECT_THROW(other.Open(), EIBError) << "a cancelled login";
  EXPECT_FALSE(other.Connected());
  // The handler is static, so it is reset to keep it out of other tests.
  TIBDatabase::SetLoginHandler({});
}

} // namespace
