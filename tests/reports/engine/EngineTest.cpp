/*
 * Tests the report engine's support layer with GoogleTest: data-set walkers and their ranges, blob
 * fields, component and field lookup by dotted names, the default data set per band, text
 * encoders, start-up globals, localized strings and the registries of export filters and function
 * libraries. The EngineTest fixture builds a form "frmTlac" holding a member query ib1, a frame
 * "Ramec" holding ib2, a fake report and a walker MASTER over ib1. It registers the form as a
 * global component and makes the fake report current, and TearDown undoes these steps in reverse.
 * Tests outside the fixture that need engine tables call rpEngineStart and rpEngineEnd themselves.
 */
#include "core/Exception.h"
#include "reports/engine/rpDataset.h"
#include "reports/engine/rpEngine.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpLocale.h"
#include "reports/engine/rpQPLFunctionLibrary.h"
#include "reports/engine/rpRegistries.h"
#include "reports/engine/rpReportBase.h"
#include "reports/engine/rpStdFunctionLibrary.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/rpValue.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SourcePath.h"
#include <QtCore/QBuffer>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryFile>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPalette>
#include <gtest/gtest.h>

namespace {

// A program data set over fixed rows.
class RowsDataSet : public TDataSet {
public:
  // Field definitions handed to the engine on each Open. Their order is the field index that
  // DoValue uses to pick a value from a row.
  QList<TFieldDef> defs;
  // One inner list per record, with values in the order of defs. A null QVariant stands for a null
  // field, as in the fixture's second row.
  QList<QVariantList> rows;

protected:
  // Copies the definitions at every open, so a change to defs takes effect only on the next Open.
  void DoOpen(QList<TFieldDef>& out) override { out = defs; }
  void DoClose() override {}
  // The count comes straight from rows. DoValue depends on the engine asking only for row indices
  // below this count and field indices below the size of defs.
  int DoRecordCount() const override { return int(rows.size()); }
  QVariant DoValue(int row, int field) const override { return rows[row][field]; }
};

// A report walker over a program data set, as the database walker is.
class WrappingDataset : public TrpDataset {
public:
  // Keeps the wrapped set as a plain pointer; the walker's lifetime follows its QObject owner.
  WrappingDataset(QObject* owner, TDataSet* wrapped) : TrpDataset(owner), wrapped_(wrapped) {}
  // Exposing the program data set lets references through the walker, such as "MASTER.Meno", reach
  // the fields of the wrapped set.
  TDataSet* WrappedDataSet() const override { return wrapped_; }

private:
  TDataSet* wrapped_;
};

// A report whose answers to the engine are plain fields. Tests set its own data set, whether bare
// names use the default data set, the band being printed and the walker registered for each band
// type.
class FakeReport : public TrpReportBase {
public:
  using TrpReportBase::TrpReportBase;
  TrpDataset* dataset = nullptr;
  // When false, a bare field name no longer resolves through the default data set, so "ROK" reads
  // as null even on a filled row.
  bool useDefault = true;
  // Starts at -1; tests assign band type numbers to simulate the band currently printing.
  int bandType = -1;
  // Band types that are not in the map give nullptr through QMap::value.
  QMap<int, TrpDataset*> bands;
  TrpDataset* Dataset() const override { return dataset; }
  bool UseDefaultDataSetName() const override { return useDefault; }
  int CurrentBandType() const override { return bandType; }
  TrpDataset* PageDataBandDataSet(int type) const override { return bands.value(type); }
};

// A form with a member query, a frame holding another, and a report.
class EngineTest : public ::testing::Test {
protected:
  // The engine starts first so its globals exist before anything registers. Each set gets its defs
  // and rows before Open, and the frame is marked before ib2 is put inside it; lookups then reach
  // ib2 as "frmTlac.Ramec.ib2". The report becomes current last.
  void SetUp() override {
    rpEngineStart();
    form.setObjectName(QStringLiteral("frmTlac"));
    members = new RowsDataSet;
    members->setParent(&form);
    members->setObjectName(QStringLiteral("ib1"));
    // Four field types; MENO is declared with size 20. CISLO is a large integer that later reads
    // back as the string "12345678901".
    members->defs = {{QStringLiteral("MENO"), TFieldType::String, 20},
                     {QStringLiteral("ROK"), TFieldType::Integer},
                     {QStringLiteral("PLATIL"), TFieldType::Boolean},
                     {QStringLiteral("CISLO"), TFieldType::LargeInt}};
    // The second record is all nulls. The null tests read it: String gives an empty string,
    // Boolean gives false and Integer gives 0.
    members->rows = {{QStringLiteral("Ján"), 2026, true, qlonglong(12345678901LL)},
                     {QVariant(), QVariant(), QVariant(), QVariant()}};
    members->Open();
    frame = new QObject(&form);
    frame->setObjectName(QStringLiteral("Ramec"));
    rpMarkAsFrame(frame);
    detail = new RowsDataSet;
    detail->setParent(frame);
    detail->setObjectName(QStringLiteral("ib2"));
    detail->defs = {{QStringLiteral("SUMA"), TFieldType::Float}};
    detail->rows = {{1.5}};
    detail->Open();
    // Registering the form lets a lookup with no owner start from its name, as in "frmTlac.ib1".
    rpAddGlobalComponent(&form);
    report = new FakeReport(&form);
    // MASTER walks ib1 and is owned by the form, so rpGetComponents lists it as "frmTlac.MASTER".
    master = new WrappingDataset(&form, members);
    master->setObjectName(QStringLiteral("MASTER"));
    // Several tests pass rpRun().CurrentReport into the lookup functions, so it must point at the
    // fake report.
    rpRun().CurrentReport = report;
  }
  // Clears the current report before the form leaves the global list, then stops the engine. The
  // form member deletes its QObject children later, when the fixture is destroyed.
  void TearDown() override {
    rpRun().CurrentReport = nullptr;
    rpRemoveGlobalComponent(&form);
    rpEngineEnd();
  }

  // Parent of every fixture object. As a member it outlives TearDown and deletes its children when
  // the fixture is destroyed.
  QObject form;
  RowsDataSet* members = nullptr;
  RowsDataSet* detail = nullptr;
  QObject* frame = nullptr;
  FakeReport* report = nullptr;
  WrappingDataset* master = nullptr;
};

// Each case walks a fresh user data set bounded by a count. The walk is capped at 100 so that a
// range that never ends fails instead of hanging. For count 3 three bands print and OnNext fires
// twice, for the steps 1→2 and 2→3, because the last Next reaches Eof without firing. Count 0
// prints none and count 1 prints one, yet OnFirst fires once in every case.
TEST(ReportDataset, RangeDecidesWhereTheWalkEnds) {
  const struct {
    TRangeEnd end;
    int count;
    int walked;    // bands printed
    int nextFired; // OnNext calls
  } cases[] = {{TRangeEnd::reCount, 3, 3, 2}, {TRangeEnd::reCount, 0, 0, 0}, {TRangeEnd::reCount, 1, 1, 0}};
  for (const auto& c : cases) {
    TrpUserDataset ds;
    ds.RangeEnd = c.end;
    ds.RangeEndCount = c.count;
    int fired = 0, firsts = 0;
    ds.OnFirst = [&](TrpDataset*) { ++firsts; };
    ds.OnNext = [&](TrpDataset*) { ++fired; };
    int walked = 0;
    // Init before First and Exit after the walk bracket each pass over the range.
    ds.Init();
    for (ds.First(); !ds.Eof() && walked < 100; ds.Next())
      ++walked;
    ds.Exit();
    EXPECT_EQ(walked, c.walked);
    EXPECT_EQ(fired, c.nextFired);
    EXPECT_EQ(firsts, 1);
  }
}

// The range fields are published as Qt properties. They can be set from enum names given as
// strings, such as "reCount", and they read back as the enum type.
TEST(ReportDataset, UserDataSetPublishesItsRange) {
  TrpUserDataset ds;
  EXPECT_TRUE(ds.setProperty("RangeEnd", QStringLiteral("reCount")));
  EXPECT_TRUE(ds.setProperty("RangeEndCount", 2));
  EXPECT_TRUE(ds.setProperty("RangeBegin", QStringLiteral("rbCurrent")));
  EXPECT_EQ(ds.RangeEnd, TRangeEnd::reCount);
  EXPECT_EQ(ds.RangeEndCount, 2);
  EXPECT_EQ(ds.RangeBegin, TRangeBegin::rbCurrent);
  EXPECT_EQ(ds.property("RangeEnd").value<TRangeEnd>(), TRangeEnd::reCount);
}

// The defaults are rbFirst and reLast, and with no OnCheckEOF handler even 50 Next calls leave Eof
// false. Once a handler is set, it alone decides where the range ends.
TEST(ReportDataset, WithoutCheckEofALastRangeNeverEndsAndTheEventDecides) {
  TrpUserDataset ds;
  EXPECT_EQ(ds.RangeBegin, TRangeBegin::rbFirst);
  EXPECT_EQ(ds.RangeEnd, TRangeEnd::reLast);
  ds.First();
  for (int i = 0; i < 50; ++i)
    ds.Next();
  EXPECT_FALSE(ds.Eof());
  // The handler ends the range from RecNo. First gives 0, two Next calls reach 2 and set Eof, and
  // Prior steps back to 1.
  ds.OnCheckEOF = [](TrpDataset* sender, bool& eof) { eof = sender->RecNo() >= 2; };
  ds.First();
  EXPECT_FALSE(ds.Eof());
  ds.Next();
  ds.Next();
  EXPECT_TRUE(ds.Eof());
  ds.Prior();
  EXPECT_EQ(ds.RecNo(), 1);
}

// Blob and Memo fields count as blobs, a String field does not, and nullptr gives false. The same
// blob can be copied into a stream, a string list or an image.
TEST_F(EngineTest, BlobsGoToStreamsListsAndPictures) {
  RowsDataSet blobs;
  QImage picture(3, 2, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QByteArray png;
  QBuffer pngBuffer(&png);
  pngBuffer.open(QIODevice::WriteOnly);
  picture.save(&pngBuffer, "PNG");
  blobs.defs = {{QStringLiteral("DATA"), TFieldType::Blob},
                {QStringLiteral("POZN"), TFieldType::Memo},
                {QStringLiteral("MENO"), TFieldType::String}};
  blobs.rows = {{png, QStringLiteral("riadok 1\r\nriadok 2"), QStringLiteral("x")}};
  blobs.Open();
  EXPECT_TRUE(rpIsBlob(blobs.FindField(QStringLiteral("DATA"))));
  EXPECT_TRUE(rpIsBlob(blobs.FindField(QStringLiteral("POZN"))));
  EXPECT_FALSE(rpIsBlob(blobs.FindField(QStringLiteral("MENO"))));
  EXPECT_FALSE(rpIsBlob(nullptr));

  QBuffer stream;
  stream.open(QIODevice::ReadWrite);
  // After the copy the stream position is back at 0, and the stream holds exactly the PNG bytes.
  rpAssignBlobTo(blobs.FindField(QStringLiteral("DATA")), stream);
  EXPECT_EQ(stream.pos(), 0);
  EXPECT_EQ(stream.data(), png);
  QStringList lines;
  // The CRLF in the memo splits it into two lines, and the break characters are dropped.
  rpAssignBlobTo(blobs.FindField(QStringLiteral("POZN")), lines);
  EXPECT_EQ(lines, (QStringList{QStringLiteral("riadok 1"), QStringLiteral("riadok 2")}));
  QImage image;
  // The PNG bytes of the same field decode into a QImage of the original 3×2 size.
  rpAssignBlobTo(blobs.FindField(QStringLiteral("DATA")), image);
  EXPECT_EQ(image.size(), QSize(3, 2));

  // The list is pre-filled with "stale" to show that rpGetFieldNames replaces it rather than
  // appending. The names come back in field order.
  QStringList names{QStringLiteral("stale")};
  rpGetFieldNames(&blobs, names);
  EXPECT_EQ(names, (QStringList{QStringLiteral("DATA"), QStringLiteral("POZN"), QStringLiteral("MENO")}));
}

// Lookup ignores case, so "IB1" finds ib1. With no owner, the first segment must name a global
// component. A bare name with no owner throws ErpClassNotFound with the message "Missing ib1".
TEST_F(EngineTest, FindsComponentsByDottedNames) {
  EXPECT_EQ(rpFindComponent(&form, QStringLiteral("IB1"), nullptr), members);
  EXPECT_EQ(rpFindComponent(&form, QStringLiteral("nic"), nullptr), nullptr);
  EXPECT_EQ(rpFindComponent(nullptr, QStringLiteral("frmTlac.ib1"), nullptr), members);
  EXPECT_EQ(rpFindComponent(nullptr, QStringLiteral("frmTlac.Ramec.ib2"), nullptr), detail);
  EXPECT_EQ(rpFindComponent(nullptr, QStringLiteral("frmInde.ib1"), nullptr), nullptr);
  // Report walkers are found by name through the report passed in.
  EXPECT_EQ(rpFindDataSet(rpRun().CurrentReport, QStringLiteral("MASTER")), master);
  try {
    rpFindComponent(nullptr, QStringLiteral("ib1"), nullptr);
    ADD_FAILURE();
  } catch (const ErpClassNotFound& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Missing ib1"));
  }

  // A data module registered with the DataModule kind joins the global lookups, so its data set
  // shows up in the list below.
  QObject module;
  module.setObjectName(QStringLiteral("dmData"));
  auto* moduleSet = new RowsDataSet;
  moduleSet->setParent(&module);
  moduleSet->setObjectName(QStringLiteral("qDoklady"));
  rpAddGlobalComponent(&module, TrpGlobalKind::DataModule);
  QList<TrpComponentEntry> list;
  // With the form as owner, ib1, which the form holds directly, gets a bare name. The frame's ib2
  // and the module's qDoklady carry dotted paths.
  rpGetComponents(&form, TDataSet::staticMetaObject, list);
  EXPECT_EQ(list, (QList<TrpComponentEntry>{{QStringLiteral("frmTlac.Ramec.ib2"), detail},
                                            {QStringLiteral("ib1"), members},
                                            {QStringLiteral("dmData.qDoklady"), moduleSet}}));
  // With no owner, each entry is prefixed with its form name. Only TrpDataset descendants match,
  // so MASTER is the only entry, and the previous list contents are replaced.
  rpGetComponents(nullptr, TrpDataset::staticMetaObject, list, nullptr);
  EXPECT_EQ(list, (QList<TrpComponentEntry>{{QStringLiteral("frmTlac.MASTER"), master}}));
  // The last argument leaves out one component: passing members drops ib1 and keeps the order of
  // the others.
  rpGetComponents(&form, TDataSet::staticMetaObject, list, members);
  EXPECT_EQ(list, (QList<TrpComponentEntry>{{QStringLiteral("frmTlac.Ramec.ib2"), detail},
                                            {QStringLiteral("dmData.qDoklady"), moduleSet}}));
  rpRemoveGlobalComponent(&module);
}

// MASTER.Meno goes through the walker to ib1 and keeps the field's case as written, and quotes
// around a field name come off. An unknown field keeps the data set but leaves the field empty,
// and an unknown data set gives nullptr. A quoted field name that contains a dot is not found.
TEST_F(EngineTest, ResolvesFieldReferences) {
  const struct {
    const char* reference;
    TDataSet* dataSet;
    const char* field;
  } cases[] = {{"MASTER.Meno", members, "Meno"},    {"MASTER.\"ROK\"", members, "ROK"},
               {"frmTlac.ib1.ROK", members, "ROK"}, {"frmTlac.Ramec.ib2.SUMA", detail, "SUMA"},
               {"MASTER.NEMA", members, ""},        {"NEMA.ROK", nullptr, ""},
               {"MASTER.\"A.B\"", members, ""}};
  for (const auto& c : cases) {
    TDataSet* dataSet = nullptr;
    QString field;
    rpGetDataSetAndField(rpRun().CurrentReport, QLatin1String(c.reference), dataSet, field);
    EXPECT_EQ(dataSet, c.dataSet) << c.reference;
    EXPECT_EQ(field, QLatin1String(c.field)) << c.reference;
  }
  // A bare name with a data set already given keeps that set and returns the name unchanged, in
  // its own case.
  TDataSet* given = detail;
  QString field;
  rpGetDataSetAndField(rpRun().CurrentReport, QStringLiteral("suma"), given, field);
  EXPECT_EQ(given, detail);
  EXPECT_EQ(field, QStringLiteral("suma"));
  // With no data set, the checked name comes back as an empty string.
  EXPECT_EQ(rpCheckFieldName(nullptr, QStringLiteral("SUMA")), QString());
}

// Values come out as QVariants. LargeInt becomes a decimal string, a null String becomes an empty
// QString, a null Boolean becomes false and a null Integer becomes rpIntegerValue(0).
TEST_F(EngineTest, FieldValuesAndNullTests) {
  members->First();
  EXPECT_EQ(rpGetFieldValue(members->FindField(QStringLiteral("MENO"))), QVariant(QStringLiteral("Ján")));
  EXPECT_EQ(rpGetFieldValue(members->FindField(QStringLiteral("CISLO"))), QVariant(QStringLiteral("12345678901")));
  members->Next();
  EXPECT_EQ(rpGetFieldValue(members->FindField(QStringLiteral("MENO"))), QVariant(QString()));
  EXPECT_EQ(rpGetFieldValue(members->FindField(QStringLiteral("PLATIL"))), QVariant(false));
  EXPECT_EQ(rpGetFieldValue(members->FindField(QStringLiteral("ROK"))), rpIntegerValue(0));

  // SUMA in ib2 still reads 1.5 while ib1 is closed. ib1 is then reopened, and the checks below
  // move to its first record again.
  members->Close();
  EXPECT_EQ(rpGetFieldValue(&detail->FieldByName(QStringLiteral("SUMA"))), QVariant(1.5));
  members->Open();

  // Without a data-set part the master band's data set answers.
  report->bandType = 4;
  // With band 4 printing and MASTER registered for type 5, bare names resolve through MASTER to
  // ib1.
  report->bands[5] = master;
  members->First();
  // ROK on the first record is not null, and an unknown name counts as null. On the null record
  // both ROK and MASTER.MENO are null.
  EXPECT_FALSE(rpIsFieldNull(rpRun().CurrentReport, QStringLiteral("ROK")));
  EXPECT_TRUE(rpIsFieldNull(rpRun().CurrentReport, QStringLiteral("NEMA")));
  members->Next();
  EXPECT_TRUE(rpIsFieldNull(rpRun().CurrentReport, QStringLiteral("ROK")));
  EXPECT_TRUE(rpIsFieldNull(rpRun().CurrentReport, QStringLiteral("MASTER.MENO")));
  members->First();
  EXPECT_FALSE(rpIsFieldNull(rpRun().CurrentReport, QStringLiteral("MASTER.MENO")));
  // With default names off, a bare ROK stops resolving and reads as null even on the filled first
  // record.
  report->useDefault = false;
  EXPECT_TRUE(rpIsFieldNull(rpRun().CurrentReport, QStringLiteral("ROK")));
}

// The report's own walker wraps ib2. Type 5 maps to MASTER, type 8 to a walker over ib2 and type
// 11 to a user walker with no program data set. In the table, band types -1, 7, 9 and 21 give ib2,
// types 0, 5 and 17 give ib1, and types 11 and 19 give nullptr.
TEST_F(EngineTest, DefaultDataSetFollowsTheBandBeingPrinted) {
  WrappingDataset detailWalker(nullptr, detail);
  TrpUserDataset virtualWalker;
  report->dataset = &detailWalker;
  report->bands = {{5, master}, {8, &detailWalker}, {11, &virtualWalker}};
  const struct {
    int bandType;
    TDataSet* expected;
  } cases[] = {{-1, detail},  {0, members},  {5, members}, {17, members}, {9, detail},
               {11, nullptr}, {19, nullptr}, {21, detail}, {7, detail}};
  for (const auto& c : cases) {
    report->bandType = c.bandType;
    EXPECT_EQ(rpGetDefaultDataSet(rpRun().CurrentReport), c.expected) << c.bandType;
  }
  // Without a current report there is no default data set, and nullptr comes back.
  rpRun().CurrentReport = nullptr;
  EXPECT_EQ(rpGetDefaultDataSet(rpRun().CurrentReport), nullptr);
}

// A number creates a new counting walker that the caller owns, with created set to true; "5" walks
// five records. A walker's name returns the existing walker with created false, and an unknown
// name gives nullptr. A program data set's name (ib1) throws ErpInvalidType, and "5x" throws
// ErpConversionError.
TEST_F(EngineTest, BandDataSourceIsACountOrANamedWalker) {
  bool created = false;
  std::unique_ptr<TrpDataset> counted(rpResolveBandDataSource(rpRun().CurrentReport, QStringLiteral("5"), created));
  ASSERT_TRUE(counted);
  EXPECT_TRUE(created);
  int walked = 0;
  for (counted->First(); !counted->Eof(); counted->Next())
    ++walked;
  EXPECT_EQ(walked, 5);

  EXPECT_EQ(rpResolveBandDataSource(rpRun().CurrentReport, QStringLiteral("MASTER"), created), master);
  EXPECT_FALSE(created);
  EXPECT_EQ(rpResolveBandDataSource(rpRun().CurrentReport, QStringLiteral("Nikto"), created), nullptr);
  EXPECT_THROW(rpResolveBandDataSource(rpRun().CurrentReport, QStringLiteral("ib1"), created), ErpInvalidType);
  EXPECT_THROW(rpResolveBandDataSource(rpRun().CurrentReport, QStringLiteral("5x"), created), ErpConversionError);
}

// Two reports alive at once keep their own components on one shared host
// form, under the same names: each report's names find its own, a lookup for
// no report finds only the program's, and neither finds the other's.
TEST_F(EngineTest, EachReportFindsOnlyItsOwnComponentsOfOneName) {
  // The host is registered as one global form that both reports share.
  QObject host;
  host.setObjectName(QStringLiteral("DialogForm"));
  rpAddGlobalComponent(&host);
  FakeReport first(&form), second(&form);
  struct TOwn {
    RowsDataSet* query;
    WrappingDataset* walker;
  };
  // Creates Query1 and its walker _Query1 on the host and tags both with the owning report.
  // Calling it twice puts two components of each name side by side.
  const auto make = [&](FakeReport* owner) {
    auto* query = new RowsDataSet;
    query->setParent(&host);
    query->setObjectName(QStringLiteral("Query1"));
    query->defs = {{QStringLiteral("NAZOV"), TFieldType::String, 20}};
    auto* walker = new WrappingDataset(&host, query);
    walker->setObjectName(QStringLiteral("_Query1"));
    rpSetComponentReport(query, owner);
    rpSetComponentReport(walker, owner);
    return TOwn{query, walker};
  };
  const TOwn ofFirst = make(&first), ofSecond = make(&second);
  // Program carries no report tag, so every lookup finds it, with or without a report.
  auto* program = new RowsDataSet;
  program->setParent(&host);
  program->setObjectName(QStringLiteral("Program"));
  const struct {
    const FakeReport* report;
    TOwn own;
  } cases[] = {{&first, ofFirst}, {&second, ofSecond}, {nullptr, {nullptr, nullptr}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report == &first ? "first" : c.report == &second ? "second" : "none");
    EXPECT_EQ(rpFindDataSet(c.report, QStringLiteral("DialogForm.Query1")), c.own.query);
    EXPECT_EQ(rpFindComponent(&host, QStringLiteral("query1"), c.report), c.own.query);
    bool created = false;
    EXPECT_EQ(rpResolveBandDataSource(c.report, QStringLiteral("DialogForm._Query1"), created), c.own.walker);
    TDataSet* dataSet = nullptr;
    QString field;
    rpGetDataSetAndField(c.report, QStringLiteral("DialogForm.Query1.NAZOV"), dataSet, field);
    EXPECT_EQ(dataSet, c.own.query);
    EXPECT_EQ(rpFindDataSet(c.report, QStringLiteral("DialogForm.Program")), program);
  }
  // rpComponentReport reads the tag back, and an untagged component gives nullptr.
  EXPECT_EQ(rpComponentReport(ofSecond.query), &second);
  EXPECT_EQ(rpComponentReport(program), nullptr);
  rpRemoveGlobalComponent(&host);
}

// rpStrToXML turns <, &, ", CR, LF and > into decimal character references. rpStrToFloat trims
// white space and accepts either a comma or a point as the decimal separator. It throws
// ErpConversionError on empty text, non-numeric text and a second separator.
TEST(EngineText, ConversionsAndEncoders) {
  EXPECT_EQ(rpStrToXML(QStringLiteral("a<b & \"c\"")), QStringLiteral("a&#60;b &#38; &#34;c&#34;"));
  EXPECT_EQ(rpStrToXML(QStringLiteral("x\r\ny>")), QStringLiteral("x&#13;&#10;y&#62;"));
  for (const char* text : {" 1,5 ", "1.5", "\t1,50"})
    EXPECT_DOUBLE_EQ(rpStrToFloat(QLatin1String(text)), 1.5) << text;
  for (const char* text : {"", "abc", "1,5,0"})
    EXPECT_THROW(rpStrToFloat(QLatin1String(text)), ErpConversionError) << text;

  // One trailing empty piece is dropped, but inner empty pieces are kept. Empty text gives an
  // empty list, and the "stale" entry shows the list is replaced.
  const struct {
    const char* text;
    QStringList pieces;
  } splits[] = {{"a;b;", {QStringLiteral("a"), QStringLiteral("b")}},
                {"a;;b", {QStringLiteral("a"), QString(), QStringLiteral("b")}},
                {"", {}},
                {"a", {QStringLiteral("a")}}};
  for (const auto& s : splits) {
    QStringList pieces{QStringLiteral("stale")};
    rpSplitBySemicolon(QLatin1String(s.text), pieces);
    EXPECT_EQ(pieces, s.pieces) << s.text;
  }

  // Quotes come off only when they stand at both ends. A single quote at one end stays, and the
  // two-character pair "" stays as it is.
  const std::pair<const char*, const char*> quotes[] = {
      {"\"ab\"", "ab"}, {"\"\"", "\"\""}, {"\"a", "\"a"}, {"a\"", "a\""}};
  for (const auto& [in, out] : quotes)
    EXPECT_EQ(rpRemoveQuotes(QLatin1String(in)), QLatin1String(out));

  // Decoding accepts digits in either case and drops an odd final digit: "6a6B7" gives "jk".
  // Letters outside ASCII survive a round trip.
  EXPECT_EQ(rpHexEncode(QStringLiteral("abc")), QStringLiteral("616263"));
  EXPECT_EQ(rpHexDecode(QStringLiteral("616263")), QStringLiteral("abc"));
  EXPECT_EQ(rpHexDecode(QStringLiteral("6a6B7")), QStringLiteral("jk"));
  EXPECT_EQ(rpHexDecode(rpHexEncode(QStringLiteral("Heslo-ťč"))), QStringLiteral("Heslo-ťč"));

  // Each UTF-16 unit is encoded on its own. A surrogate pair therefore becomes two three-byte
  // sequences, six bytes in all, and empty text gives empty bytes.
  EXPECT_EQ(rpWideToUTF8(QStringLiteral("aé€")), QByteArray("a\xC3\xA9\xE2\x82\xAC"));
  EXPECT_EQ(rpWideToUTF8(QString(QChar(0xD83D)) + QChar(0xDE00)), QByteArray("\xED\xA0\xBD\xED\xB8\x80"));
  EXPECT_EQ(rpWideToUTF8(QString()), QByteArray());

  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  buffer.write(QByteArray("\x00\xAB\x7F", 3));
  // The write left the position at the end, yet all three bytes come back. The result uses
  // uppercase hex digits, and the stream is left at its end.
  EXPECT_EQ(rpStreamToHex(buffer), QStringLiteral("00AB7F"));
  EXPECT_TRUE(buffer.atEnd());

  // Colors are stored with red in the low byte, so 0x0000FF gives #FF0000 and 0x563412 gives
  // #123456. TColor(0x8000000F) and clBtnFace both map to the application palette's Button color.
  EXPECT_EQ(rpColorToHTML(0x0000FF), QStringLiteral("#FF0000"));
  EXPECT_EQ(rpColorToHTML(0x563412), QStringLiteral("#123456"));
  const QString face = QGuiApplication::palette().color(QPalette::Button).name().toUpper();
  EXPECT_EQ(rpColorToHTML(TColor(0x8000000F)), face);
  EXPECT_EQ(rpColorToHTML(clBtnFace), face);
  EXPECT_EQ(rpGetWindowsVersion(), QStringLiteral("NT"));
}

TEST(EngineGlobals, StartUpFillsTablesAndConstants) {
  // Starts are counted, so after two starts it takes two ends before rpEngineStarted reports
  // false.
  rpEngineStart();
  rpEngineStart(); // counted: the second start changes nothing
  TrpGlobals& g = rpGlobals();
  // Index 22 is the last band name; index 23 is outside the table and gives an empty string.
  EXPECT_EQ(g.BandNames.front(), QStringLiteral("Report title"));
  EXPECT_EQ(g.BandNames[5], QStringLiteral("Master data"));
  EXPECT_EQ(g.BandNames.value(22), QStringLiteral("Žiaden"));
  EXPECT_EQ(g.BandNames.value(23), QString());
  EXPECT_EQ(g.LogicalFormats, (QStringList{QStringLiteral("0;1"), QStringLiteral("Nie;Ano"), QStringLiteral("_;x"),
                                           QStringLiteral("Nepravdivý;Pravdivý")}));
  EXPECT_EQ(g.DateFormats.back(), QStringLiteral("d mmmm yyyy"));
  EXPECT_EQ(g.TimeFormats.front(), QStringLiteral("hh:nn:ss"));
  EXPECT_EQ(g.DefaultCharset, 1);
  // The checker bitmap alternates white and silver by the parity of x+y: (0,0) and (3,5) have even
  // sums and are white, (1,0) has an odd sum and is silver.
  EXPECT_EQ(g.CheckerBitmap.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(g.CheckerBitmap.pixel(1, 0) & 0xFFFFFF, 0xC0C0C0u);
  EXPECT_EQ(g.CheckerBitmap.pixel(3, 5) & 0xFFFFFF, 0xFFFFFFu);

  TrpVariables& consts = rpConsts();
  // Each constant reads back as rpIntegerValue. System colors are stored as negative 32-bit
  // values, such as qint32(0x80000000u) for clScrollBar.
  const std::pair<const char*, qint64> values[] = {{"clRed", 0xFF},
                                                   {"clAqua", 0xFFFF00},
                                                   {"clTransparent", 0x1FFFFFFF},
                                                   {"clScrollBar", qint32(0x80000000u)},
                                                   {"clInfoBk", qint32(0x80000018u)},
                                                   {"mrNo", 7},
                                                   {"fsBold", 2},
                                                   {"frtaDown", 16},
                                                   {"baRest", 7},
                                                   {"psDashDotDot", 4},
                                                   {"psDouble", 5},
                                                   {"mb_IconWarning", 48}};
  for (const auto& [name, value] : values)
    EXPECT_EQ(consts[QLatin1String(name)], rpIntegerValue(value)) << name;
  // CRLF is a string constant, and Null is a named entry whose value rpIsNull recognizes.
  EXPECT_EQ(consts[QStringLiteral("CRLF")], QVariant(QStringLiteral("\r\n")));
  const int nullIndex = consts.IndexOf(QStringLiteral("Null"));
  ASSERT_GE(nullIndex, 0);
  EXPECT_TRUE(rpIsNull(consts.GetValue(nullIndex)));
  // Every color table entry is also a constant with the same value. The table places clTransparent
  // at index 16, equal to clNone, and clInfoBk at index 41.
  for (const TrpNamedColor& c : rpColorTable())
    EXPECT_EQ(consts[QLatin1String(c.Name)], rpIntegerValue(c.Color)) << c.Name;
  EXPECT_TRUE(rpVariables().Sorted());
  EXPECT_STREQ(rpColorTable()[16].Name, "clTransparent");
  EXPECT_EQ(rpColorTable()[16].Color, clNone);
  EXPECT_STREQ(rpColorTable().value(41).Name, "clInfoBk");
  EXPECT_EQ(rpColorTable().value(41).Color, qint32(0x80000018u));
  // The system variable name table has gaps: index 1 is empty while index 8 is TOTALPAGES.
  EXPECT_EQ(rpSystemVariableNames().value(8), QStringLiteral("TOTALPAGES"));
  EXPECT_EQ(rpSystemVariableNames().value(1), QString());
  // After start-up the interpreter is ready, and its parser computes "2 * 3" as the double 6.0.
  EXPECT_EQ(rpRun().Interpreter->Parser().Calc(QStringLiteral("2 * 3")), QVariant(6.0));

  rpEngineEnd();
  EXPECT_TRUE(rpEngineStarted());
  rpEngineEnd();
  EXPECT_FALSE(rpEngineStarted());
  // Once the last end has run, asking for the globals throws.
  EXPECT_THROW(rpGlobals(), Exception);
}

// A string library a translator saved with a Linux editor (UTF-8) or as
// the older programs wrote it (code page 1250) reads letter for letter.
TEST(EngineStrings, ALibraryReadsInEitherEncoding) {
  // Both byte sequences hold the same number, a tab and the same text ended by CRLF. Each one must
  // read back letter for letter from its own file.
  TrpLocale& locale = rpGetLocale();
  const std::pair<const char*, QByteArray> files[] = {{"UTF-8", "55006\tOt\xC3\xA1zka \xC4\xBEudu\r\n"},
                                                      {"code page 1250", "55006\tOt\xE1zka \xBEudu\r\n"}};
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    QTemporaryFile library;
    ASSERT_TRUE(library.open());
    library.write(bytes);
    library.close();
    ASSERT_TRUE(locale.LoadResourceLibrary(library.fileName()));
    EXPECT_EQ(rpLoadStr(55006), QStringLiteral("Otázka ľudu"));
  }
  locale.ClearResourceLibrary();
}

// The OnLocalize callback is asked first, and an empty answer falls back to the built-in strings.
// A loaded library replaces the built-in strings entirely and cuts each entry to 1023 characters.
// A lone LF also ends a line. Clearing the library brings the built-in strings back, and a failed
// load returns false.
TEST(EngineStrings, LoadByNumberWithCallbackAndLibrary) {
  TrpLocale& locale = rpGetLocale();
  EXPECT_EQ(rpLoadStr(55006), QStringLiteral("Dotaz"));
  EXPECT_EQ(rpLoadStr(55348), QStringLiteral("Všetky funkcie"));
  EXPECT_EQ(rpLoadStr(57999), QString());
  locale.OnLocalize = [](int id) { return id == 55006 ? QStringLiteral("Otázka") : QString(); };
  EXPECT_EQ(rpLoadStr(55006), QStringLiteral("Otázka"));
  EXPECT_EQ(rpLoadStr(55001), QStringLiteral("Návrat")) << "an empty answer falls through";
  locale.OnLocalize = nullptr;

  QTemporaryFile library;
  ASSERT_TRUE(library.open());
  library.write(QStringLiteral("55006\tQuestion\r\n55001\t").toUtf8() + QByteArray(2000, 'x') + "\n");
  library.close();
  ASSERT_TRUE(locale.LoadResourceLibrary(library.fileName()));
  EXPECT_EQ(rpLoadStr(55006), QStringLiteral("Question"));
  EXPECT_EQ(rpLoadStr(55001), QString(1023, QLatin1Char('x'))) << "cut to 1023 characters";
  EXPECT_EQ(rpLoadStr(55000), QString()) << "the library replaces the program's strings";
  locale.ClearResourceLibrary();
  EXPECT_FALSE(locale.LoadResourceLibrary(QStringLiteral("/nonexistent/strings.txt")));
  EXPECT_EQ(rpLoadStr(55000), QStringLiteral("OK"));
  // An unknown bitmap resource name gives a null image rather than an error.
  EXPECT_TRUE(locale.LoadBitmapResource(QStringLiteral("NEMA")).isNull());
}

// A caption loaded by a number the table lacks shows as nothing at all (a
// menu item without text, a label left blank): every number the reports'
// code loads by itself, or gives a menu item, is in the table.
TEST(EngineStrings, EveryNumberTheCodeLoadsIsInTheTable) {
  // The bar-code editor's zoom label has no text: its string is left out on purpose.
  const QList<int> leftOut = {53659};
  // Matches a literal decimal number given as the first argument of rpLoadStr or rpFlagMenuItem
  // and followed by a comma or a closing parenthesis. A number computed at run time is not
  // matched.
  const QRegularExpression loaded(QStringLiteral(R"((?:rpLoadStr|rpFlagMenuItem)\((\d+)[,)])"));
  QStringList missing;
  int found = 0;
  // Walks every .cpp and .h file under the reports sources, subfolders included.
  QDirIterator files(SourcePath(QStringLiteral("reports")), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                     QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QString source = QString::fromUtf8(file.readAll());
    for (const QRegularExpressionMatch& match : loaded.globalMatch(source)) {
      ++found;
      const int id = match.captured(1).toInt();
      if (rpLoadStr(id).isEmpty() && !leftOut.contains(id))
        missing << QStringLiteral("%1 (%2)").arg(id).arg(QFileInfo(file.fileName()).fileName());
    }
  }
  // The lower bound on matches keeps an empty or wrong folder from passing with no missing
  // strings.
  EXPECT_GT(found, 300) << "the reports' sources were read";
  EXPECT_EQ(missing, QStringList());
}

// FilterA and FilterB exist only as distinct classes, because the export registry groups its
// entries by the filter's class.
class FilterA : public QObject {
  Q_OBJECT
};
class FilterB : public QObject {
  Q_OBJECT
};
// The invokable default constructors let the registry create a library from its meta-object alone.
class LibraryA : public TrpFunctionLibrary {
  Q_OBJECT
public:
  Q_INVOKABLE LibraryA() = default;
};
class LibraryB : public TrpFunctionLibrary {
  Q_OBJECT
public:
  Q_INVOKABLE LibraryB() = default;
};

// A filter whose mask is already taken is refused. Remove(&a1) drops only the later entry of
// FilterA's class (the CSV one) and keeps "*.txt". Of 70 more adds, only kRegistryCapacity - 2
// succeed, and the registry stops growing at its capacity. An empty description is accepted.
TEST(EngineRegistries, ExportFiltersByClassAndMask) {
  TrpExportFilterRegistry registry;
  FilterA a1, a2;
  FilterB b;
  EXPECT_TRUE(registry.Add(&a1, QStringLiteral("Text"), QStringLiteral("*.txt")));
  EXPECT_FALSE(registry.Add(&a2, QStringLiteral("Text 2"), QStringLiteral("*.txt")));
  EXPECT_TRUE(registry.Add(&a2, QStringLiteral("CSV"), QStringLiteral("*.csv")));
  EXPECT_TRUE(registry.Add(&b, QStringLiteral("HTML"), QStringLiteral("*.htm")));
  registry.Remove(&a1);
  ASSERT_EQ(registry.Entries().size(), 2);
  EXPECT_EQ(registry.Entries()[0].Mask, QStringLiteral("*.txt")) << "only the later entry of the class goes";
  EXPECT_EQ(registry.Entries()[1].Filter, &b);

  std::vector<std::unique_ptr<FilterB>> many;
  int added = 0;
  for (int i = 0; i < 70; ++i) {
    many.push_back(std::make_unique<FilterB>());
    added += registry.Add(many.back().get(), QString(), QStringLiteral("*.%1").arg(i)) ? 1 : 0;
  }
  EXPECT_EQ(added, kRegistryCapacity - 2);
  EXPECT_EQ(registry.Entries().size(), kRegistryCapacity);
}

TEST(EngineRegistries, FunctionLibrariesAreCreatedOncePerClass) {
  // Removing the three built-in libraries leaves an empty registry, so LibraryA and LibraryB land
  // at indices 0 and 1.
  rpEngineStart();
  // The engine starts with its own libraries; this test works on an empty registry.
  for (const QMetaObject* own : {&TrpStdFunctionLibrary::staticMetaObject, &TDatabaseFunctionLibrary::staticMetaObject,
                                 &TQPLFunctionLibrary::staticMetaObject})
    rpRemoveFunctionLibrary(*own);
  EXPECT_TRUE(rpAddFunctionLibrary(LibraryA::staticMetaObject));
  // A second add of the same class returns false, so there is never more than one instance per
  // class.
  EXPECT_FALSE(rpAddFunctionLibrary(LibraryA::staticMetaObject));
  EXPECT_TRUE(rpAddFunctionLibrary(LibraryB::staticMetaObject));
  const auto& libraries = rpGlobals().FunctionLibraries.Libraries();
  ASSERT_EQ(libraries.size(), 2u);
  TrpFunctionLibrary* a = libraries[0].get();
  TrpFunctionLibrary* b = libraries[1].get();
  rpAddFunctionDescription(a, QStringLiteral("SUMA"), QStringLiteral("Matematické"), QStringLiteral("SUMA(<X>)/Súčet"));
  rpAddFunctionDescription(a, QStringLiteral("ABS"), QStringLiteral("Matematické"), QStringLiteral("ABS(<X>)/Abs."));
  rpAddFunctionDescription(b, QStringLiteral("DATUM"), QStringLiteral("Dátum"), QStringLiteral("DATUM()/Dnes"));
  TrpInstalledFunctions& installed = rpInstalledFunctions();
  // Description lookup ignores case. Categories and functions come out sorted, and "Všetky
  // funkcie" lists the functions of every category. Each call replaces the list.
  EXPECT_EQ(installed.DescriptionOf(QStringLiteral("suma")), QStringLiteral("SUMA(<X>)/Súčet"));
  QStringList list;
  installed.ListCategories(list);
  EXPECT_EQ(list, (QStringList{QStringLiteral("Dátum"), QStringLiteral("Matematické")}));
  installed.ListFunctionsOfCategory(QStringLiteral("Matematické"), list);
  EXPECT_EQ(list, (QStringList{QStringLiteral("ABS"), QStringLiteral("SUMA")}));
  installed.ListFunctionsOfCategory(QStringLiteral("Všetky funkcie"), list);
  EXPECT_EQ(list, (QStringList{QStringLiteral("ABS"), QStringLiteral("DATUM"), QStringLiteral("SUMA")}));

  // Removing a library drops its descriptions, and the remaining library moves to index 0. A class
  // that is not a function library throws Exception when added.
  rpRemoveFunctionLibrary(LibraryA::staticMetaObject);
  ASSERT_EQ(libraries.size(), 1u);
  EXPECT_EQ(libraries[0].get(), b);
  EXPECT_EQ(installed.DescriptionOf(QStringLiteral("SUMA")), QString());
  EXPECT_EQ(installed.DescriptionOf(QStringLiteral("DATUM")), QStringLiteral("DATUM()/Dnes"));
  EXPECT_THROW(rpAddFunctionLibrary(QObject::staticMetaObject), Exception);
  rpEngineEnd();
}

// rpEnsurePropertyList works on any type that has PropertyList and ListProperties. It calls
// ListProperties only while the list is empty and ignores nullptr, so three calls list once.
TEST(EngineRegistries, PropertyListIsFilledOnlyWhenEmpty) {
  struct Object {
    QStringList props;
    int listed = 0;
    QStringList& PropertyList() { return props; }
    void ListProperties() {
      ++listed;
      props.append(QStringLiteral("Name"));
    }
  } object;
  rpEnsurePropertyList(&object);
  rpEnsurePropertyList(&object);
  rpEnsurePropertyList<Object>(nullptr);
  EXPECT_EQ(object.listed, 1);
}

} // namespace

#include "EngineTest.moc"
