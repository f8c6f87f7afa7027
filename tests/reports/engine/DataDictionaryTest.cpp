/*
 * Tests the report data dictionary. It holds three name lists: variables grouped under
 * blank-prefixed category entries, field aliases keyed by data set or by data set and field, and
 * band source aliases. The tests save and reload these lists in the current layout and in two
 * older ones, then list and resolve names through them. DictionaryTest fills one dictionary that
 * most tests share. DictionaryOfForm instead registers a form that owns two opened MemberRows sets
 * and a report data set, so lookups run against live rows.
 */
#include "ReportFixture.h"
#include "core/DataSet.h"
#include "reports/engine/rpDataDictionary.h"
#include "reports/engine/rpDataset.h"
#include "reports/engine/rpReport.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/rpValue.h"
#include <QtCore/QTemporaryDir>

namespace {

// Turns any value into text through rpValueToText, so each expectation can be written as a plain
// string.
QString Text(const QVariant& v) { return rpValueToText(v); }

class DictionaryTest : public ReportFixture {
protected:
  // An entry whose name starts with a blank and has an empty value acts as a category, and the
  // entries after it belong to it. Variable values are expressions, so the quotes inside '2026'
  // are part of the stored text. In FieldAliases a bare name aliases a data set, a dotted name
  // aliases one field, and an empty value hides that field.
  DictionaryTest() {
    dictionary.Variables.SetVariable(QStringLiteral(" Nastavenia"), QString());
    dictionary.Variables.SetVariable(QStringLiteral("Rok"), QStringLiteral("'2026'"));
    dictionary.Variables.SetVariable(QStringLiteral(" Organizacia"), QString());
    dictionary.Variables.SetVariable(QStringLiteral("Nazov"), QStringLiteral("'MO Zvolen'"));
    dictionary.Variables.SetVariable(QStringLiteral("Suma"), QStringLiteral("2 * 3"));
    dictionary.FieldAliases.SetVariable(QStringLiteral("ib1"), QStringLiteral("MASTER"));
    dictionary.FieldAliases.SetVariable(QStringLiteral("ib1.MENO"), QStringLiteral("Meno"));
    dictionary.FieldAliases.SetVariable(QStringLiteral("ib1.HESLO"), QString());
    dictionary.BandSourceAliases.SetVariable(QStringLiteral("rpDataset1"), QStringLiteral("Členovia"));
  }

  // Flattens a list into name=text pairs in stored order, so one comparison checks order, names
  // and values together.
  static QStringList Entries(const TrpVariables& list) {
    QStringList entries;
    for (int i = 0; i < list.GetCount(); ++i)
      entries.append(list.GetName(i) + QLatin1Char('=') + Text(list.GetValue(i)));
    return entries;
  }

  TrpDataDictionary dictionary;
};

// After saving, the test overwrites the first byte with 0 and then with 0xFF before each reload.
// Equal lists both times show that loading does not depend on that byte. A file that does not
// exist must raise Exception rather than give an empty dictionary.
TEST_F(DictionaryTest, FileRoundTripWhateverTheFirstByte) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("slovnik.rpd"));
  dictionary.SaveToFile(path);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  file.close();
  EXPECT_EQ(quint8(bytes[0]), 25);
  EXPECT_EQ(bytes.mid(1, 2), QByteArray("\xFE\xFF", 2)) << "the block's marker -2";
  for (char first : {char(0), char(0xFF)}) {
    QByteArray changed = bytes;
    changed[0] = first;
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(changed);
    file.close();
    TrpDataDictionary read;
    read.LoadFromFile(path);
    EXPECT_EQ(Entries(read.Variables), Entries(dictionary.Variables));
    EXPECT_EQ(Entries(read.FieldAliases), Entries(dictionary.FieldAliases));
    EXPECT_EQ(Entries(read.BandSourceAliases), Entries(dictionary.BandSourceAliases));
  }
  EXPECT_THROW(TrpDataDictionary().LoadFromFile(dir.filePath(QStringLiteral("none.rpd"))), Exception);
}

// Categories come back without their leading blank, and the category lookup ignores case, so
// ORGANIZACIA finds Organizacia. A category that is not there gives an empty list.
TEST_F(DictionaryTest, CategoriesAndVariables) {
  EXPECT_EQ(dictionary.ListCategories(), (QStringList{QStringLiteral("Nastavenia"), QStringLiteral("Organizacia")}));
  EXPECT_EQ(dictionary.ListVariablesOfCategory(QStringLiteral("ORGANIZACIA")),
            (QStringList{QStringLiteral("Nazov"), QStringLiteral("Suma")}));
  EXPECT_TRUE(dictionary.ListVariablesOfCategory(QStringLiteral("Iné")).isEmpty());
}

TEST_F(DictionaryTest, ValuesOfVariables) {
  // Values are evaluated, so the quoted '2026' reads as 2026 and 2 * 3 reads as 6, while an
  // unknown name gives Null.
  EXPECT_EQ(Text(dictionary.GetValue(rpRun(), QStringLiteral("Rok"))), QStringLiteral("2026"));
  EXPECT_EQ(Text(dictionary.GetValue(rpRun(), QStringLiteral("Suma"))), QStringLiteral("6"));
  EXPECT_TRUE(rpIsNull(dictionary.GetValue(rpRun(), QStringLiteral("Neznáma"))));
  rpVariables().SetVariable(QStringLiteral("Rok"), QStringLiteral("1999"));
  EXPECT_EQ(Text(dictionary.GetValue(rpRun(), QStringLiteral("Rok"))), QStringLiteral("1999"))
      << "the run's variable wins";
}

struct AliasCase {
  const char* function;
  const char* argument;
  const char* expected;
};

class DictionaryAliases : public DictionaryTest, public ::testing::WithParamInterface<AliasCase> {};

TEST_P(DictionaryAliases, Resolve) {
  const QString f = QLatin1String(GetParam().function), a = QString::fromUtf8(GetParam().argument);
  const QString result = f == QLatin1String("DataSetOfAlias")      ? dictionary.DataSetOfAlias(a)
                         : f == QLatin1String("DataSourceOfAlias") ? dictionary.DataSourceOfAlias(a)
                         : f == QLatin1String("FieldOfAlias")      ? dictionary.FieldOfAlias(a)
                                                                   : dictionary.AliasOf(a);
  EXPECT_EQ(result, QString::fromUtf8(GetParam().expected));
}

// Lookups from an alias back to its name ignore case, non-ASCII letters included (členovia finds
// rpDataset1). An unknown alias such as DETAIL comes back unchanged. FieldOfAlias returns only the
// field part, MENO. AliasOf returns the name itself when its alias is empty.
INSTANTIATE_TEST_SUITE_P(Dictionary, DictionaryAliases,
                         ::testing::Values(AliasCase{"DataSetOfAlias", "master", "ib1"},
                                           AliasCase{"DataSetOfAlias", "DETAIL", "DETAIL"},
                                           AliasCase{"FieldOfAlias", "Meno", "MENO"},
                                           AliasCase{"DataSourceOfAlias", "členovia", "rpDataset1"},
                                           AliasCase{"AliasOf", "ib1.MENO", "Meno"},
                                           AliasCase{"AliasOf", "rpDataset1", "Členovia"},
                                           AliasCase{"AliasOf", "ib1.HESLO", "ib1.HESLO"}));

struct AllowedCase {
  const char* name;
  bool allowed;
};

class DisabledDataSets : public DictionaryTest, public ::testing::WithParamInterface<AllowedCase> {};

// By these expectations a pattern ending in * matches a prefix with case respected, so ibt1 stays
// allowed. A whole name matches ignoring case, so QRYHESLO is hidden, while qryHeslo2 stays
// allowed.
TEST_P(DisabledDataSets, HideByNameOrPrefix) {
  dictionary.DisabledDataSets = {QStringLiteral("IB*"), QStringLiteral("qryHeslo")};
  EXPECT_EQ(dictionary.IsDataSetAllowed(QLatin1String(GetParam().name)), GetParam().allowed);
}

INSTANTIATE_TEST_SUITE_P(Dictionary, DisabledDataSets,
                         ::testing::Values(AllowedCase{"IBT1", false}, AllowedCase{"IB", false},
                                           AllowedCase{"ibt1", true}, AllowedCase{"QRYHESLO", false},
                                           AllowedCase{"qryHeslo2", true}, AllowedCase{"MASTER", true}));

// Writes a block by hand with the given marker and lists.
QByteArray Block(qint16 marker, const QList<QStringList>& lists) {
  TBinaryWriter w;
  w.WriteInt16(marker);
  for (const QStringList& list : lists) {
    // Each list is written as a 32-bit count of name/value pairs followed by its strings, so a
    // list must hold an even number of strings.
    w.WriteInt32(qint32(list.size() / 2));
    for (const QString& s : list)
      rpWriteString(w, s);
  }
  return w.TakeData();
}

TEST_F(DictionaryTest, OldBlocksAreConverted) {
  // Marker -1: categories without their blank, empty aliases dropped unless they hide a field.
  const QByteArray old =
      Block(-1, {{QStringLiteral("Nastavenia"), QString(), QStringLiteral(" Rok"), QStringLiteral("'1'")},
                 {QStringLiteral("ib1"), QString(), QStringLiteral("ib1.HESLO"), QString()},
                 {QStringLiteral("rpDataset1"), QString(), QStringLiteral("rpDataset2"), QStringLiteral("X")}});
  TBinaryReader reader(old);
  dictionary.LoadFromStream(reader);
  // AtEnd shows that all three lists were consumed. The expected lists hold none of the fixture's
  // entries, so loading replaces the dictionary's lists rather than adding to them.
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(Entries(dictionary.Variables), (QStringList{QStringLiteral(" Nastavenia="), QStringLiteral("Rok='1'")}));
  EXPECT_EQ(Entries(dictionary.FieldAliases), QStringList{QStringLiteral("ib1.HESLO=")});
  EXPECT_EQ(Entries(dictionary.BandSourceAliases), QStringList{QStringLiteral("rpDataset2=X")});
}

// This layout has no marker. It holds a 32-bit entry count, then for each entry a kind byte, a
// 32-bit number and three texts, each text after a one-byte length. A memo of names follows, and
// it sets order and categories: Hodnoty, written without a blank, becomes the category " Hodnoty",
// and the blank-prefixed names become its variables.
TEST_F(DictionaryTest, OldestLayout) {
  TBinaryWriter w;
  struct Typed {
    int kind, number;
    const char *first, *second, *third;
  };
  const Typed entries[] = {{2, 1, "", "'x'", "Konst"},
                           {2, 2, "", "", "Datum"},
                           {1, 0, "ib1", "MENO", "Meno"},
                           {2, 40, "", "", "Mimo"},
                           {0, 0, "a", "b", "Iny"}};
  w.WriteInt32(5);
  for (const Typed& e : entries) {
    w.WriteByte(quint8(e.kind));
    w.WriteInt32(e.number);
    for (const char* text : {e.first, e.second, e.third}) {
      w.WriteByte(quint8(strlen(text)));
      w.WriteBytes(QByteArray(text));
    }
  }
  rpWriteMemo(w, {QStringLiteral("Hodnoty"), QStringLiteral(" Konst"), QStringLiteral(" Datum"),
                  QStringLiteral(" Meno"), QStringLiteral(" Mimo"), QStringLiteral(" Iny")});
  TBinaryReader reader(w.Data());
  dictionary.LoadFromStream(reader);
  EXPECT_TRUE(reader.AtEnd());
  // Kind 2 takes its second text as the value when that text is present (Konst='x'). With no text,
  // number 2 gives DATE and number 40 gives nothing. Kind 1 becomes a quoted field reference, and
  // kind 0 becomes empty; no entry goes to FieldAliases.
  EXPECT_EQ(Entries(dictionary.Variables),
            (QStringList{QStringLiteral(" Hodnoty="), QStringLiteral("Konst='x'"), QStringLiteral("Datum=DATE"),
                         QStringLiteral("Meno=ib1.\"MENO\""), QStringLiteral("Mimo="), QStringLiteral("Iny=")}));
  EXPECT_EQ(dictionary.FieldAliases.GetCount(), 0);
}

// One member row: MENO, HESLO, ROK.
class MemberRows : public TDataSet {
public:
  using TDataSet::TDataSet;

protected:
  void DoOpen(QList<TFieldDef>& out) override {
    out = {{QStringLiteral("MENO"), TFieldType::String},
           {QStringLiteral("HESLO"), TFieldType::String},
           {QStringLiteral("ROK"), TFieldType::Integer}};
  }
  void DoClose() override {}
  int DoRecordCount() const override { return 1; }
  // The row index is ignored because the set has exactly one row. The field index picks a value in
  // the order that DoOpen declares the fields.
  QVariant DoValue(int, int field) const override {
    return QVariantList{QStringLiteral("Ján Kováč"), QStringLiteral("x"), 2026}.at(field);
  }
};

// A print form with two program data sets and a report data set, and its report.
class DictionaryOfForm : public ReportFixture {
protected:
  DictionaryOfForm() {
    form.setObjectName(QStringLiteral("frmTlac"));
    // Registers open their queries before they print.
    for (const char* name : {"ib1", "ib2"}) {
      auto* rows = new MemberRows(&form);
      rows->setObjectName(QLatin1String(name));
      rows->Open();
    }
    (new TrpDataset(&form))->setObjectName(QStringLiteral("rpDataset1"));
    // The form stays registered for the life of the fixture and is removed in the destructor, so
    // later tests do not find its data sets.
    rpAddGlobalComponent(&form);
    rpRun().CurrentReport = report;
  }
  ~DictionaryOfForm() override { rpRemoveGlobalComponent(&form); }

  // Declaration order matters: form is built first, then report is created as its child, and d
  // then refers into that report.
  QObject form;
  TrpReport* report = new TrpReport(&form);
  TrpDataDictionary& d = report->Dictionary;
};

// ListDataSets names the program sets but not the report set rpDataset1, and leaves out disabled
// ones. Once any set has an alias, sets without one drop out of the list and aliased sets show
// under their alias. ListFields accepts the alias, shows Meno for MENO, leaves ROK as it is and
// omits HESLO, whose alias is empty. ib2 has no aliases and is not listed, yet it still lists all
// three fields.
TEST_F(DictionaryOfForm, ListsTheOwnersDataSetsAndFields) {
  EXPECT_EQ(d.ListDataSets(), (QStringList{QStringLiteral("ib1"), QStringLiteral("ib2")}));
  d.DisabledDataSets = {QStringLiteral("ib2")};
  EXPECT_EQ(d.ListDataSets(), QStringList{QStringLiteral("ib1")});
  d.FieldAliases.SetVariable(QStringLiteral("ib1"), QStringLiteral("MASTER"));
  d.FieldAliases.SetVariable(QStringLiteral("ib1.MENO"), QStringLiteral("Meno"));
  d.FieldAliases.SetVariable(QStringLiteral("ib1.HESLO"), QString());
  d.DisabledDataSets.clear();
  EXPECT_EQ(d.ListDataSets(), QStringList{QStringLiteral("MASTER")}) << "only aliased data sets";
  EXPECT_EQ(d.ListFields(QStringLiteral("MASTER")), (QStringList{QStringLiteral("Meno"), QStringLiteral("ROK")}));
  EXPECT_EQ(d.ListFields(QStringLiteral("ib2")),
            (QStringList{QStringLiteral("MENO"), QStringLiteral("HESLO"), QStringLiteral("ROK")}));
  EXPECT_TRUE(d.ListFields(QStringLiteral("nic")).isEmpty());

  // Band sources are the report data sets, shown under their alias once one is set.
  EXPECT_EQ(d.ListBandDataSources(), QStringList{QStringLiteral("rpDataset1")});
  d.BandSourceAliases.SetVariable(QStringLiteral("rpDataset1"), QStringLiteral("Členovia"));
  EXPECT_EQ(d.ListBandDataSources(), QStringList{QStringLiteral("Členovia")});
}

struct DictionaryResolveCase {
  const char* name;
  bool resolved;
  const char* value; // of GetValue after resolving; null pointer: Null
};

class DictionaryResolve : public DictionaryOfForm, public ::testing::WithParamInterface<DictionaryResolveCase> {};

TEST_P(DictionaryResolve, NamesThroughAliases) {
  d.FieldAliases.SetVariable(QStringLiteral("ib1"), QStringLiteral("MASTER"));
  d.FieldAliases.SetVariable(QStringLiteral("ib1.MENO"), QStringLiteral("Meno"));
  d.FieldAliases.SetVariable(QStringLiteral(" Rok"), QStringLiteral("ib1.\"ROK\""));
  d.FieldAliases.SetVariable(QStringLiteral(" Prazdny"), QString());
  const QString name = QString::fromUtf8(GetParam().name);
  EXPECT_EQ(d.ResolveName(rpRun(), name), GetParam().resolved);
  const QVariant value = d.GetValue(rpRun(), name);
  if (GetParam().value)
    EXPECT_EQ(rpValueToText(value), QString::fromUtf8(GetParam().value));
  else
    EXPECT_TRUE(rpIsNull(value));
}

// A dotted name resolves through a data set alias and then a field alias or plain field name,
// quoted or not. The blank-prefixed " Rok" holds the expression ib1."ROK", which evaluates to
// 2026. " Prazdny" resolves but yields Null. A missing field or data set fails to resolve and also
// yields Null.
INSTANTIATE_TEST_SUITE_P(Dictionary, DictionaryResolve,
                         ::testing::Values(DictionaryResolveCase{"MASTER.\"Meno\"", true, "Ján Kováč"},
                                           DictionaryResolveCase{"MASTER.ROK", true, "2026"},
                                           DictionaryResolveCase{"ib2.HESLO", true, "x"},
                                           DictionaryResolveCase{" Rok", true, "2026"},
                                           DictionaryResolveCase{" Prazdny", true, nullptr},
                                           DictionaryResolveCase{"MASTER.NIC", false, nullptr},
                                           DictionaryResolveCase{"Nic.MENO", false, nullptr}));

} // namespace
