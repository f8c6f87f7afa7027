/*
 * Tests the dialog-page data components: a database, a table and a query, each wrapping a database
 * object and working against the fixture's database file. The tests cover how a component's name
 * spreads to its wrapped objects, and how a template loads without connecting and opens only when
 * a run begins. They check the binary field and parameter blocks and their XML form. They show
 * expression parameters taking placeholders while designing and evaluated values while a build
 * runs, a build's copy resolving its own components by name, and connection failures being
 * reported. The fixture's messages and questions lists gather what is shown to and asked of the
 * user, and rpRun() is the thread's current run context.
 */
#include "DialogFixture.h"
#include "core/DataSource.h"
#include "db/IBDatabase.h"
#include "db/IBTable.h"
#include "reports/engine/rpStream.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/ui/rpWindowControl.h"
#include "reports/objects/dialog/rpFBDatabase.h"
#include "reports/objects/dialog/rpFBQuery.h"
#include "reports/objects/dialog/rpFBTable.h"
#include "tests/support/PrivateServer.h"
#include "tests/support/SqlTestRoutines.h"
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QWidget>

namespace {

// Shorthand for QStringLiteral.
#define S(text) QStringLiteral(text)

class DataComponentsTest : public DialogFixture {
protected:
  // Adds a database component pointed at the fixture's database path, with its login prompt off so
  // that connecting asks for no credentials. It is left unconnected.
  TrpFBDatabase* AddDatabase(TrpReport& report, const QString& name = S("Db")) {
    auto* database = Add<TrpFBDatabase>(report, S("TrpFBDatabase"), name);
    database->WriteProperty(S("LOGINPROMPT"), false);
    database->WriteProperty(S("DATABASENAME"), fresh.Path());
    return database;
  }
  // Walks the data set from its first record to the end and returns one field's values as text,
  // leaving the cursor at the end.
  static QStringList Column(TDataSet& dataSet, const QString& field) {
    QStringList values;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
      values.append(dataSet.FieldByName(field).AsString());
    return values;
  }
};

TEST_F(DataComponentsTest, NameGivesTheDataSourceAndReportDataSetAndFollowsARename) {
  TrpReport report;
  auto* table = Add<TrpFBTable>(report, S("TrpFBTable"), S("Orders"));
  // From one name, the table names its wrapped data set the same, its link source with an S prefix
  // and its report data set with an underscore prefix. rpFindComponent finds the report data set
  // under DialogForm, and a rename through NAME updates all three.
  EXPECT_EQ(table->WrappedDataSet()->objectName(), S("Orders"));
  EXPECT_EQ(table->LinkSource()->objectName(), S("SOrders"));
  EXPECT_EQ(table->ReportDataSet()->objectName(), S("_Orders"));
  EXPECT_EQ(rpFindComponent(nullptr, S("DialogForm._Orders"), table->Report()), table->ReportDataSet());
  table->WriteProperty(S("NAME"), S("Sales"));
  EXPECT_EQ(table->WrappedDataSet()->objectName(), S("Sales"));
  EXPECT_EQ(table->LinkSource()->objectName(), S("SSales"));
  EXPECT_EQ(table->ReportDataSet()->objectName(), S("_Sales"));
}

TEST_F(DataComponentsTest, TableBeforeItsDatabaseAndLookupBeforeItsQueryBindAndOpenAfterLoading) {
  QByteArray saved;
  {
    TrpReport report;
    // The table and query come before the database in page order, so loading must bind DATABASE
    // and the lookup only after every object exists.
    auto* table = Add<TrpFBTable>(report, S("TrpFBTable"), S("Vody"));
    auto* towns = Add<TrpFBQuery>(report, S("TrpFBQuery"), S("Mesta"));
    AddDatabase(report)->WriteProperty(S("CONNECTED"), true);
    table->WriteProperty(S("DATABASE"), S("Db"));
    table->WriteProperty(S("TABLENAME"), S("vody"));
    table->WriteProperty(S("INDEXNAME"), S("IX_VODY_MESTO"));
    // A lookup field over a query that comes later in the template.
    TIBPersistentField id{S("ID"), TIBFieldType::ftInteger};
    // MESTO is a lookup field: its MESTO_ID value is matched to the query's ID, and the field
    // shows that row's NAZOV.
    TIBPersistentField town{S("MESTO"), TIBFieldType::ftString, 40, true, S("MESTO_ID")};
    town.LookupKeyFields = S("ID");
    town.LookupResultField = S("NAZOV");
    table->WrappedDataSet()->AddPersistentField(id);
    table->WrappedDataSet()->AddPersistentField(TIBPersistentField{S("MESTO_ID"), TIBFieldType::ftInteger});
    towns->WriteProperty(S("DATABASE"), S("Db"));
    towns->WriteProperty(S("SQL"), S("SELECT ID, NAZOV FROM MESTA"));
    town.LookupDataSet = towns->WrappedDataSet();
    table->WrappedDataSet()->AddPersistentField(town);
    towns->WriteProperty(S("ACTIVE"), true);
    table->WriteProperty(S("ACTIVE"), true);
    saved = report.SaveToStream();
  }
  // Clears the questions so the count below covers only loading and the run.
  questions.clear();
  TrpReport loaded;
  loaded.LoadFromStream(saved, false);
  ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
  auto* table = Find<TrpFBTable>(loaded, S("Vody"));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->ReadProperty(S("DATABASE")), S("Db"));
  // Loading connects nowhere and asks nothing; the build opens what the template asks, once agreed.
  EXPECT_FALSE(table->WrappedDataSet()->Active());
  EXPECT_TRUE(table->ReadProperty(S("ACTIVE")).toBool());
  EXPECT_TRUE(questions.isEmpty());
  // Starting each object's run, in page order, is what activates the table; one question is asked
  // along the way.
  for (int i = 0; i < loaded.Pages.GetPage(0)->Count(); ++i)
    dynamic_cast<TrpControl&>(*loaded.Pages.GetPage(0)->GetObject(i)).BeginRun(loaded.RunContext());
  EXPECT_EQ(questions.size(), 1);
  ASSERT_TRUE(table->WrappedDataSet()->Active());
  // Three rows, with the lookup resolving each MESTO_ID through the query, so the first two share
  // a town.
  EXPECT_EQ(Column(*table->WrappedDataSet(), S("ID")), (QStringList{S("10"), S("11"), S("12")}));
  EXPECT_EQ(Column(*table->WrappedDataSet(), S("MESTO")), (QStringList{S("Senec"), S("Senec"), S("Pezinok")}));
}

TEST_F(DataComponentsTest, BlankFilterLeavesFilteringOffAndATextTurnsItOn) {
  TrpReport report;
  auto* table = Add<TrpFBTable>(report, S("TrpFBTable"), S("Vody"));
  // A filter of only spaces is kept as written but does not switch filtering on; any non-blank
  // text does.
  table->WriteProperty(S("FILTER"), S("   "));
  EXPECT_EQ(table->ReadProperty(S("FILTER")), S("   "));
  EXPECT_FALSE(table->WrappedDataSet()->Filtered());
  table->WriteProperty(S("FILTER"), S("MESTO_ID = 2"));
  EXPECT_TRUE(table->WrappedDataSet()->Filtered());
}

TEST_F(DataComponentsTest, FieldBlockOfNoFieldsIsTwoZeroBytes) {
  TrpReport report;
  auto* query = Add<TrpFBQuery>(report, S("TrpFBQuery"), S("Q"));
  TBinaryWriter stream;
  // With no persistent fields, the block is just two zero bytes.
  query->WriteFields(stream);
  EXPECT_EQ(stream.Data(), QByteArray(2, '\0'));
}

TEST_F(DataComponentsTest, ParameterBlockAndPropertyDataAsGoldenBytes) {
  TrpReport report;
  auto* query = Add<TrpFBQuery>(report, S("TrpFBQuery"), S("Q"));
  // The bounds 5 and 300 appear below as pLeft and pTop in the property data.
  query->SetBounds(5, 300, 28, 28);
  // The SQL's two markers, :OD and :MENO, give the query two parameters; only the first gets a
  // type and an expression.
  query->WriteProperty(S("SQL"), S("SELECT * FROM VODY WHERE ID > :OD AND NAZOV <> :MENO"));
  query->WrappedDataSet()->Params()[0]->SetDataType(TIBFieldType::ftInteger);
  query->SetExpressionParam(0, true);
  query->SetParamExpression(0, S("Edit1.Text"));
  // The second parameter has no type of the eleven: stored as 11, a master parameter.
  TBinaryWriter stream;
  query->WriteParams(stream);
  const QByteArray golden = QByteArray::fromHex("0200" // two parameters
                                                "0500"
                                                "0100" // Integer, expression
                                                "0a00"
                                                "45646974312e54657874"
                                                "00" // "Edit1.Text"
                                                "0b00"
                                                "0000" // none of the eleven, master
                                                "0000"
                                                "00"); // empty expression
  EXPECT_EQ(stream.Data().toHex(), golden.toHex());

  // Replaces the first expression with 300 x's, keeping its type and expression flag.
  const QString longExpression(300, QLatin1Char('x'));
  query->SetParamExpression(0, longExpression);
  // pLeft 5, pTop 300, then the collection Params: per item Name, DataType
  // (an identifier) and Expression, the long one with a 32-bit length.
  const QByteArray expected =
      QByteArray::fromHex("05704c65667402050470546f70032c0106506172616d730e01044e616d6506024f4408446174615479706507"
                          "096674496e74656765720a45787072657373696f6e0c2c010000") +
      QByteArray(300, 'x') +
      QByteArray::fromHex("0001044e616d6506044d454e4f08446174615479706507096674556e6b6e6f776e0a45787072657373696f6e"
                          "0600000000");
  EXPECT_EQ(query->PropertyData().toHex(), expected.toHex());

  // One Propdata attribute in the XML element, holding the parameters.
  QString element;
  // The XML element carries the same property data as upper-case hex.
  query->WriteXmlElement(element);
  EXPECT_EQ(element.count(S(" Propdata=")), 1);
  EXPECT_TRUE(element.contains(S(" Propdata=\"") + QString::fromLatin1(expected.toHex().toUpper()) + S("\"")));
}

TEST_F(DataComponentsTest, ParameterBlockRoundTripsAndTooManyEntriesAreAClearErrorTheLoaderSurvives) {
  TrpReport report;
  auto* query = Add<TrpFBQuery>(report, S("TrpFBQuery"), S("Q"));
  query->WriteProperty(S("SQL"), S("SELECT * FROM VODY WHERE ZALOZENA > :OD"));
  TBinaryWriter stream;
  // A hand-made block that claims two Date expression entries, while the SQL has only one marker,
  // :OD.
  rpWriteWord(stream, 2);
  for (int i = 0; i < 2; ++i) {
    rpWriteWord(stream, 3); // Date
    rpWriteWord(stream, 1);
    rpWriteString(stream, S("DateEdit1.Date"));
  }
  TBinaryReader reader(stream.Data());
  // ReadParams throws on the surplus entry, yet it has already applied the first entry and
  // consumed the rest of the block.
  EXPECT_THROW(query->ReadParams(reader), Exception);
  EXPECT_TRUE(reader.AtEnd()); // the whole block is read, so the next field is in place
  EXPECT_EQ(query->WrappedDataSet()->Params()[0]->DataType(), TIBFieldType::ftDate);
  EXPECT_EQ(query->GetParamExpression(0), S("DateEdit1.Date"));

  // In a template: the broken query is reported and the next object still loads.
  auto* next = Add<TrpFBTable>(report, S("TrpFBTable"), S("Dalsia"));
  next->WriteProperty(S("TABLENAME"), S("MESTA"));
  query->WriteProperty(S("SQL"), S("SELECT * FROM VODY WHERE ZALOZENA > :OD AND ID > :ID"));
  QByteArray saved = report.SaveToStream();
  // The query's SQL loses its second marker while its block keeps two entries.
  saved.replace(QByteArray(" AND ID > :ID"), QByteArray("             "));
  TrpReport loaded;
  loaded.LoadFromStream(saved, false);
  // The table that follows the broken query still loads, with its TABLENAME intact.
  ASSERT_NE(Find<TrpFBTable>(loaded, S("Dalsia")), nullptr);
  EXPECT_EQ(Find<TrpFBTable>(loaded, S("Dalsia"))->ReadProperty(S("TABLENAME")), S("MESTA"));
}

TEST_F(DataComponentsTest, ExpressionParametersTakePlaceholdersWhileDesigningAndTheirValueWhileRunning) {
  TrpReport report;
  AddDatabase(report)->WriteProperty(S("CONNECTED"), true);
  auto* query = Add<TrpFBQuery>(report, S("TrpFBQuery"), S("Q"));
  query->WriteProperty(S("DATABASE"), S("Db"));
  query->WriteProperty(S("SQL"), S("SELECT NAZOV FROM VODY WHERE ZALOZENA > :OD AND ID > :OD_ID AND NAZOV <> :MENO"));
  const struct {
    TIBFieldType Type;
    QVariant Placeholder;
  } cases[] = {
      {TIBFieldType::ftDate, QDate(2000, 1, 1)}, {TIBFieldType::ftInteger, S("0")}, {TIBFieldType::ftString, S("0")}};
  for (int i = 0; i < 3; ++i) {
    query->WrappedDataSet()->Params()[size_t(i)]->SetDataType(cases[i].Type);
    query->SetExpressionParam(i, true);
  }
  query->SetParamExpression(0, S("'01.01.1970'"));
  query->SetParamExpression(1, S("5 + 5"));
  query->SetParamExpression(2, S("'Kučišdorf'"));
  // No build has handed the query a run, even where the thread's current one is running.
  rpRun().EngineMode = true;
  query->WriteProperty(S("ACTIVE"), true);
  rpRun().EngineMode = false;
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(query->WrappedDataSet()->Params()[size_t(i)]->Value(), cases[i].Placeholder) << i;
  query->WriteProperty(S("ACTIVE"), false);
  // The build of its page hands it the build's run, which need not be the thread's current one.
  TrpRunContext& build = report.RunContext();
  build.EngineMode = true;
  // Once BeginRun hands the query this build's run, opening it evaluates the expressions, so
  // :OD_ID is 10 and only one row matches.
  query->BeginRun(build);
  query->WriteProperty(S("ACTIVE"), true);
  query->EndRun();
  EXPECT_EQ(Column(*query->WrappedDataSet(), S("NAZOV")), QStringList{S("Martinský les")});
}

// A report's own query lives on a dialog page; whatever opens it while the
// report builds (here the before-build event) gets its values from that build.
TEST_F(DataComponentsTest, QueryOpenedWhileItsReportBuildsEvaluatesItsParametersInThatBuild) {
  TrpReport report;
  AddDatabase(report)->WriteProperty(S("CONNECTED"), true);
  auto* query = Add<TrpFBQuery>(report, S("TrpFBQuery"), S("Q"));
  query->WriteProperty(S("DATABASE"), S("Db"));
  query->WriteProperty(S("SQL"), S("SELECT NAZOV FROM VODY WHERE ID = :CISLO"));
  query->WrappedDataSet()->Params()[0]->SetDataType(TIBFieldType::ftInteger);
  query->SetExpressionParam(0, true);
  query->SetParamExpression(0, S("6 * 2"));
  // Page 0 becomes the dialog page holding the query, and a second page is added for the build.
  report.Pages.GetPage(0)->PageType = 1;
  report.Pages.Add();
  QStringList opened;
  // Runs inside BuildPreparedPages: it opens the query, reads its rows and closes it again. :CISLO
  // evaluates 6 * 2 = 12.
  report.OnBeforeBuild = [&](TrpRunContext&) {
    // The build works on the template as loaded: its own query object.
    auto* built = Find<TrpFBQuery>(report, S("Q"));
    built->WriteProperty(S("ACTIVE"), true);
    opened = Column(*built->WrappedDataSet(), S("NAZOV"));
    built->WriteProperty(S("ACTIVE"), false);
  };
  report.BuildPreparedPages();
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(opened, QStringList{S("Kučišdorf")});
}

// A build works on a copy of the template while the template itself stays
// aside, its components alive under the same names: a name the copy's
// objects give finds the copy's component, and after the build the held
// query still has its own database, found again by its name.
TEST_F(DataComponentsTest, TheBuildsCopyFindsItsOwnComponentsAndTheHeldOnesKeepTheirs) {
  TrpReport report;
  rpRun().CurrentReport = &report; // as while the designer inserts them or a load makes them
  auto* database = AddDatabase(report);
  auto* query = Add<TrpFBQuery>(report, S("TrpFBQuery"), S("Q"));
  query->WriteProperty(S("DATABASE"), S("Db"));
  report.Pages.GetPage(0)->PageType = 1;
  report.Pages.Add();
  // held is the database object of the template's own component, which the query is bound to
  // before any build.
  auto* held = qobject_cast<TIBDatabase*>(database->WrappedComponent());
  ASSERT_TRUE(held);
  ASSERT_EQ(query->WrappedDataSet()->Database(), held);
  QObject *builtDatabase = nullptr, *builtQueryDatabase = nullptr, *foundByName = nullptr;
  // Captured from the build's copy during the build: its database, the database its query is bound
  // to, and what the name DialogForm.Db resolves to.
  report.OnBeforeBuild = [&](TrpRunContext&) {
    builtDatabase = Find<TrpFBDatabase>(report, S("Db"))->WrappedComponent();
    builtQueryDatabase = Find<TrpFBQuery>(report, S("Q"))->WrappedDataSet()->Database();
    foundByName = rpFindComponent(nullptr, S("DialogForm.Db"), &report);
  };
  EXPECT_TRUE(report.BuildPreparedPages());
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
  ASSERT_TRUE(builtDatabase);
  EXPECT_NE(builtDatabase, held) << "the build's copy has a database of its own";
  EXPECT_EQ(builtQueryDatabase, builtDatabase);
  EXPECT_EQ(foundByName, builtDatabase);
  // After the build, the held query is still bound to the held database, and the name resolves to
  // it again.
  EXPECT_EQ(query->WrappedDataSet()->Database(), held);
  EXPECT_EQ(rpFindComponent(nullptr, S("DialogForm.Db"), &report), held);
}

TEST_F(DataComponentsTest, ExecSqlEvaluatesTheExpressionFirst) {
  TrpReport report;
  AddDatabase(report)->WriteProperty(S("CONNECTED"), true);
  auto* query = Add<TrpFBQuery>(report, S("TrpFBQuery"), S("Q"));
  query->WriteProperty(S("DATABASE"), S("Db"));
  query->WriteProperty(S("SQL"), S("UPDATE VODY SET NAZOV = 'Nové' WHERE ID = :CISLO"));
  query->WrappedDataSet()->Params()[0]->SetDataType(TIBFieldType::ftInteger);
  query->SetExpressionParam(0, true);
  query->SetParamExpression(0, S("6 * 2"));
  rpRun().EngineMode = true;
  // EXECSQL evaluates 6 * 2 into the parameter before running the update, which changes the one
  // row with ID 12. The value is kept as the text "12".
  query->CallMethod(rpRun(), S("EXECSQL"), {}, {}, {});
  rpRun().EngineMode = false;
  EXPECT_EQ(query->WrappedDataSet()->RowsAffected(), 1);
  EXPECT_EQ(query->WrappedDataSet()->Params()[0]->Value(), S("12"));
}

TEST_F(DataComponentsTest, UnreachableDatabaseIsReportedAndKeptWithItsSettings) {
  QByteArray saved;
  {
    TrpReport report;
    auto* database = AddDatabase(report);
    database->WriteProperty(S("CONNECTED"), true);
    database->WriteProperty(S("PARAMS"), S("user_name=SYSDBA\r\nlc_ctype=UTF8"));
    saved = report.SaveToStream();
  }
  // Deleting the file makes the saved database unreachable.
  QFile::remove(fresh.Path());
  TrpReport loaded;
  loaded.LoadFromStream(saved, false);
  EXPECT_TRUE(messages.isEmpty()); // loading tries no connection
  auto* database = Find<TrpFBDatabase>(loaded, S("Db"));
  ASSERT_NE(database, nullptr);
  // Beginning the run tries the connection, which fails with one message naming the path. The
  // database name, both PARAMS lines split at the CR LF, and the CONNECTED request all survive.
  database->BeginRun(loaded.RunContext());
  database->EndRun();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(fresh.Path())) << messages[0].toStdString();
  EXPECT_EQ(database->ReadProperty(S("DATABASENAME")), fresh.Path());
  EXPECT_EQ(database->ReadProperty(S("PARAMS.COUNT")).toInt(), 2);
  EXPECT_FALSE(database->Connection()->Connected());
  EXPECT_TRUE(database->ReadProperty(S("CONNECTED")).toBool()); // the template still asks for it
}

// A database that cannot be attached is told in the attach's words, the
// path as it was written in the server's text too; nothing was being saved,
// so nothing is to be checked after a restart.
TEST_F(DataComponentsTest, ADatabaseThatCannotBeAttachedIsToldInTheAttachsWords) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // A path whose folder does not exist, with spaces and non-ASCII letters in it, so the message
  // must carry it exactly as written.
  const QString missing = folder.filePath(S("Rybárske združenie/Členovia ťažní.fdb"));
  const struct {
    const char* name;
    QString database;
    QString says;
  } cases[] = {
      {"a missing file", missing, S("Chybná cesta k databáze.")},
      {"the server's text of the missing file", missing, S("for file \"%1\"").arg(missing)},
      {"no server at the port", S("127.0.0.1/%1:/data/Vimek.fdb").arg(FreePort()),
       S("Databázový server nie je dostupný")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TrpReport report;
    auto* database = AddDatabase(report);
    database->WriteProperty(S("DATABASENAME"), c.database);
    try {
      database->WriteProperty(S("CONNECTED"), true);
      ADD_FAILURE() << "attached";
    } catch (const Exception& error) {
      const QString text = error.Message();
      // Each message starts with the same sentence naming the database, then adds the case's own
      // words, and must not contain the wording about saving.
      EXPECT_TRUE(text.startsWith(S("Databázu %1 nie je možné pripojiť.").arg(c.database))) << text.toStdString();
      EXPECT_TRUE(text.contains(c.says)) << text.toStdString();
      EXPECT_FALSE(text.contains(S("ukladali"))) << text.toStdString();
    }
  }
}

TEST_F(DataComponentsTest, DatabaseRecordWithoutDialectReadsTheParametersRightAfterTheLoginFlag) {
  TrpReport report;
  auto* database = AddDatabase(report);
  database->WriteProperty(S("PARAMS"), S("user_name=SYSDBA"));
  // ClassRecord gives the database's own record, which still carries the dialect.
  QByteArray record = ClassRecord(*database);
  // Versions 2 and 0: no dialect field.
  TBinaryWriter common;
  // Sub-version 0 in the common part marks the older layout.
  database->RecordSubVersion = 0;
  database->TrpView::SaveToStream(common);
  // Removes the first 03 00 00 00 from the record, so the login flag is followed directly by the
  // parameters.
  record.remove(record.indexOf(QByteArray::fromHex("03000000")), 4);
  TrpReport other;
  auto* read = Add<TrpFBDatabase>(other, S("TrpFBDatabase"), S("Db2"));
  // Set beforehand, so the check below shows that reading took no dialect from the bytes.
  read->SQLDialect = 3;
  const QByteArray bytes = common.Data() + record;
  TBinaryReader stream(bytes);
  read->LoadFromStream(stream);
  EXPECT_EQ(read->ReadProperty(S("PARAMS")), S("user_name=SYSDBA"));
  EXPECT_EQ(read->SQLDialect, 3);
  // Login prompt off and not connected: neither attribute.
  QString element;
  read->WriteXmlElement(element);
  EXPECT_FALSE(element.contains(S("LoginPrompt")));
  EXPECT_FALSE(element.contains(S("Connected")));
  // Only a prompt that is on gets written, and it is written as True.
  read->WriteProperty(S("LOGINPROMPT"), true);
  element.clear();
  read->WriteXmlElement(element);
  EXPECT_TRUE(element.contains(S(" LoginPrompt=\"True\"")));
}

} // namespace

namespace {

TEST(DesignParamTextTest, EachTypeHasItsPlaceholder) {
  for (const TrpParamType& type : rpParamTypeTable) {
    const QString name = QLatin1String(type.Name);
    const QString expected = name == QLatin1String("Date") || name == QLatin1String("DateTime") ? S("01.01.00")
                             : name == QLatin1String("Time")                                    ? S("00:00")
                                                                                                : S("0");
    EXPECT_EQ(rpDesignParamText(type.Type), expected) << type.Name;
  }
  // A type outside the table maps to kParamTypeCount, and ftWord sits at index 10.
  EXPECT_EQ(rpParamTypeIndex(TIBFieldType::ftUnknown), kParamTypeCount);
  EXPECT_EQ(rpParamTypeIndex(TIBFieldType::ftWord), 10);
}

} // namespace
