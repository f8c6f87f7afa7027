/*
 * Evaluates report expressions through the global run's parser to check the standard function
 * library: date, formatting, string, numeric, dialog, money and aggregate functions, and the
 * errors some of them raise. FunctionFixture binds a report to that parser, sets two variables and
 * swaps the global number-to-words function. Its destructor restores that function and clears the
 * run's aggregate pointer, since both are process-wide state that later tests would otherwise
 * inherit. FakeAggregateBands answers the engine's band questions from public fields and keeps
 * registered aggregate keys in a sorted map. The aggregate test calls functions first in an
 * aggregate pass, where they only register keys with start values, then in a normal pass, where
 * they read the values back.
 */
#include "ReportFixture.h"
#include "reports/engine/rpQPLFunctionLibrary.h"
#include "reports/engine/rpReport.h"
#include "reports/engine/rpStdFunctionLibrary.h"
#include "reports/engine/rpValue.h"

namespace {

// A report bound to the global parser, with two variables to compute with.
class FunctionFixture : public ReportFixture {
protected:
  // The body runs after owner and report are built, so report already exists when it is bound to
  // the parser.
  FunctionFixture() {
    report.BindParser(rpRun());
    rpVariables().SetVariable(QStringLiteral("D"), rpDateTimeValue(46090)); // 9.3.2026
    rpVariables().SetVariable(QStringLiteral("N"), -12.99);
    // The old function is kept in words so the destructor can put it back; without that, every
    // later test would see this replacement.
    words = TQPLFunctionLibrary::NumberInWords;
    // Makes MONEYTOSTR results predictable: 12 gives a fixed word, and every other number gives
    // its digits.
    TQPLFunctionLibrary::NumberInWords = [](qint64 n) {
      return n == 12 ? QStringLiteral("dvanásť") : QString::number(n);
    };
  }
  ~FunctionFixture() override {
    TQPLFunctionLibrary::NumberInWords = words;
    // The aggregate test points the run at a FakeAggregateBands that is local to the test;
    // clearing the pointer here keeps later tests from reaching a destroyed object.
    rpRun().Aggregates = nullptr;
  }
  // Evaluates through the parser bound in the constructor and turns the value into its display
  // text, so every case compares strings.
  QString Calc(const QString& expression) { return rpValueToText(rpRun().Parser->Calc(expression)); }

  // Declared before report, so it is built first and destroyed last, because report takes it as
  // its owner.
  QObject owner;
  TrpReport report{&owner};
  std::function<QString(qint64)> words;
};

// The band engine's aggregate side as a table of registered keys.
class FakeAggregateBands : public TrpAggregateBands {
public:
  // By default the calling band is a master footer named MasterFooter1 and the aggregate band is
  // MasterData1; tests change these fields between calls to steer which aggregates register.
  int callType = 6;
  QString callName = QStringLiteral("MasterFooter1");
  bool crossObjects = false;
  int aggregateType = 5;
  QString aggregateName = QStringLiteral("MasterData1");
  bool linked = true;
  QMap<QString, QVariant> registered;

  int CallBandType() const override { return callType; }
  QString CallBandName() const override { return callName; }
  bool CallBandHasCrossObjects() const override { return crossObjects; }
  int AggregateBandType() const override { return aggregateType; }
  QString AggregateBandName() const override { return aggregateName; }
  void Register(const QString& key, const QVariant& start) override { registered.insert(key, start); }
  // Writes the calling band's name into name and reports whether the link holds; with linked
  // false, a normal-pass aggregate finds no value and gives 0.
  bool LinkedName(QString& name) const override {
    name = callName;
    return linked;
  }
  // Keys that were never registered read as "missing", so a wrong key shows up in the result
  // instead of passing as zero.
  QVariant Value(const QString& key) const override { return registered.value(key, QStringLiteral("missing")); }
};

} // namespace

// Each case is evaluated fresh, and its expression goes into the failure message so the failing
// row is named.
TEST_F(FunctionFixture, StandardAndProgramFunctionTable) {
  struct Case {
    const char* Expression;
    QString Expected;
  };
  // FORMATFLOAT groups thousands with a no-break space and uses a decimal comma, so -12.99 under
  // '0.0' rounds to -13,0. MONEYTOSTR takes the integer part of the size, so 12.99 and -12.99 both
  // give the word for 12, and 0.5 gives 0. POS counts from 1 and gives 0 when the text is absent.
  // An unknown function name yields 0.
  const Case cases[] = {
      {"DAYOF(D)", QStringLiteral("9")},
      {"MONTHOF(D)", QStringLiteral("3")},
      {"YEAROF(D)", QStringLiteral("2026")},
      {"FORMATDATETIME('dd.mm.yyyy', D)", QStringLiteral("09.03.2026")},
      {"FORMATFLOAT('#,##0.00', 1234.5)", QStringLiteral("1") + QChar(0xA0) + QStringLiteral("234,50")},
      {"FORMATFLOAT('0.0', N)", QStringLiteral("-13,0")},
      {"FORMATTEXT('000\\-000', 123456)", QStringLiteral("123-456")},
      {"INPUT('Zadaj', 'predvolené')", QStringLiteral("predvolené")},
      {"LENGTH('Šťúr')", QStringLiteral("4")},
      {"LENGTH('')", QStringLiteral("0")},
      {"LOWERCASE('ŽLTÝ Kôň')", QStringLiteral("žltý kôň")},
      {"UPPERCASE('žltý kôň')", QStringLiteral("ŽLTÝ KÔŇ")},
      {"NAMECASE('jÁN')", QStringLiteral("Ján")},
      {"NAMECASE('')", QString()},
      {"TRIM('  a b  ')", QStringLiteral("a b")},
      {"POS('b', 'abc')", QStringLiteral("2")},
      {"POS('x', 'abc')", QStringLiteral("0")},
      {"MAXNUM(3, 7)", QStringLiteral("7")},
      {"MAXNUM(-1, -5)", QStringLiteral("-1")},
      {"MAXNUM('a', 'a')", QStringLiteral("a")},
      {"MINNUM(3, 7)", QStringLiteral("3")},
      {"MESSAGEBOX('Text', 'Titul', mb_OkCancel)", QStringLiteral("1")},
      {"FIELDISNULL('Nikde.Pole')", QStringLiteral("True")},
      {"MONEYTOSTR(12.99)", QStringLiteral("dvanásť")},
      {"MONEYTOSTR(N)", QStringLiteral("dvanásť")}, // the size of -12.99: the sign stands by the figures
      {"MONEYTOSTR(0.5)", QStringLiteral("0")},
      {"SUM(N)", QStringLiteral("0")}, // no band engine: the start result
      {"NEZNAMA(1)", QStringLiteral("0")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Calc(QString::fromUtf8(c.Expression)), c.Expected) << c.Expression;
}

TEST_F(FunctionFixture, FunctionErrors) {
  const char* failing[] = {"DAYOF('nie')", "FORMATFLOAT('0', 'x')", "MONEYTOSTR(1E19)", "MONEYTOSTR(-1E19)",
                           "MESSAGEBOX('a', 'b', 'c')"};
  for (const char* expression : failing)
    EXPECT_THROW(rpRun().Parser->Calc(QLatin1String(expression)), Exception) << expression;
  EXPECT_EQ(Calc(QStringLiteral("MONEYTOSTR(9.2E18)")), QStringLiteral("9200000000000000000"));
}

// Replaces the global dialog hooks to see what the functions pass on; the message box hook's
// return value becomes the function's result.
TEST_F(FunctionFixture, MessageBoxAndInputGetTheirArguments) {
  QStringList seen;
  rpGlobals().MessageBox = [&](const QString& text, const QString& title, int flags) {
    seen << text << title << QString::number(flags);
    return 7;
  };
  rpGlobals().InputBox = [](const QString& prompt, const QString& preset) -> QString {
    return prompt + QLatin1Char('|') + preset;
  };
  EXPECT_EQ(Calc(QStringLiteral("MESSAGEBOX('Uložiť?', 'Otázka', mb_YesNo + mb_IconQuestion)")), QStringLiteral("7"));
  // The flags arrive as the evaluated sum of the two constants, not as their names.
  EXPECT_EQ(seen, (QStringList{QStringLiteral("Uložiť?"), QStringLiteral("Otázka"), QStringLiteral("36")}));
  // A numeric preset reaches the input hook as text.
  EXPECT_EQ(Calc(QStringLiteral("INPUT('Rok', 2026)")), QStringLiteral("Rok|2026"));
}

// With AggregatePass on, calls only register keys; their values are read later with AggregatePass
// off.
TEST_F(FunctionFixture, AggregatesRegisterKeysAndReadValues) {
  FakeAggregateBands bands;
  rpRun().Aggregates = &bands;
  // Character 1 separates the parts of each aggregate key.
  const QChar s(1);
  rpRun().AggregatePass = true;
  Calc(QStringLiteral("COUNT()")); // a master footer counts the master data band
  Calc(QStringLiteral("SUM([Suma], MasterData1, 1)"));
  // The band argument names a band other than the aggregate band, so nothing registers.
  Calc(QStringLiteral("MAX(N, Iny)")); // another band: nothing
  // With cross objects, the key gains a leading "0" part, as the min key below shows.
  bands.crossObjects = true;
  Calc(QStringLiteral("MIN(N)"));
  // The aggregate band type stays 5, so the AVG call registers no key, leaving three keys in all.
  bands.callType = 9; // a detail footer aggregates the detail band only
  Calc(QStringLiteral("AVG(N)"));
  rpRun().AggregatePass = false;
  const QString count = QStringLiteral("MasterFooter1") + s + QChar(akCount) + s + s + s;
  const QString sum =
      QStringLiteral("MasterFooter1") + s + QChar(akSum) + s + QStringLiteral("[Suma]") + s + QStringLiteral("1") + s;
  const QString min =
      QStringLiteral("0") + s + QStringLiteral("MasterFooter1") + s + QChar(akMin) + s + QStringLiteral("N") + s + s;
  // QMap keeps its keys sorted, so the min key with its "0" prefix comes before the two keys that
  // start with the band name.
  EXPECT_EQ(bands.registered.keys(), (QStringList{min, sum, count})); // sorted keys
  // COUNT starts from integer zero.
  EXPECT_EQ(bands.registered.value(count), rpIntegerValue(0));
  EXPECT_TRUE(rpIsNull(bands.registered.value(min))) << "MIN and MAX start from the first row";

  bands.callType = 6;
  // Acts as if the band engine had counted four rows; the normal pass returns that value.
  bands.registered[count] = rpIntegerValue(4);
  EXPECT_EQ(Calc(QStringLiteral("COUNT()")), QStringLiteral("4"));
  bands.linked = false;
  // Without a linked name, COUNT finds no value and falls back to 0.
  EXPECT_EQ(Calc(QStringLiteral("COUNT()")), QStringLiteral("0"));
}

// Each kind starts from rpAggregateStart and folds the values in order. The maximum of -5, -2 and
// -9 is -2, which a start of 0 would have beaten; an empty MAX stays null.
TEST(AggregateAccumulation, MinAndMaxStartFromTheFirstValue) {
  struct Case {
    char16_t Kind;
    QList<double> Values;
    QVariant Expected;
  };
  const Case cases[] = {
      {akMax, {-5, -2, -9}, -2.0}, {akMin, {5, 2, 9}, 2.0},
      {akSum, {1.5, 2.5}, 4.0},    {akCount, {7, 8, 9}, rpIntegerValue(3)},
      {akMax, {}, QVariant()},
  };
  for (const Case& c : cases) {
    QVariant accumulated = rpAggregateStart(c.Kind);
    for (double v : c.Values)
      rpAccumulateAggregate(c.Kind, accumulated, v);
    // Compared as display text, so the check does not depend on the variant types involved.
    EXPECT_EQ(rpValueToText(accumulated), rpValueToText(c.Expected)) << int(c.Kind);
  }
}

// Category and function lookups ignore case: the lower-case category here and "count" below still
// match.
TEST_F(ReportFixture, InstalledFunctionsByCategory) {
  TrpInstalledFunctions& installed = rpInstalledFunctions();
  QStringList list;
  installed.ListFunctionsOfCategory(QStringLiteral("výpočtové"), list);
  EXPECT_EQ(list, (QStringList{QStringLiteral("AVG"), QStringLiteral("COUNT"), QStringLiteral("MAX"),
                               QStringLiteral("MIN"), QStringLiteral("SUM")}));
  // ListCategories replaces the list's earlier contents with the category names in sorted order.
  installed.ListCategories(list);
  EXPECT_EQ(list,
            (QStringList{QStringLiteral("Database"), QStringLiteral("Datumové a časové"),
                         QStringLiteral("Interpretované"), QStringLiteral("Logické"), QStringLiteral("Matematické"),
                         QStringLiteral("Ostatné"), QStringLiteral("Palendrix"), QStringLiteral("Report info"),
                         QStringLiteral("Reťazcové"), QStringLiteral("Výpočtové")}));
  EXPECT_EQ(installed.DescriptionOf(QStringLiteral("count")),
            QStringLiteral("COUNT(<BandName>)/Vráti počet riadkov v zadaní pásky <BandName>."));
  EXPECT_EQ(installed.DescriptionOf(QStringLiteral("MONEYTOSTR")),
            QStringLiteral("MONEYTOSTR(<Number>)/Vráti číslo ako text suma slovom."));
  // A name with no installed description gives an empty string.
  EXPECT_EQ(installed.DescriptionOf(QStringLiteral("INC")), QString());
  QStringList all, empty;
  // Asking for this category or for an empty name lists the same functions, FIELDISNULL among
  // them.
  installed.ListFunctionsOfCategory(QStringLiteral("Všetky funkcie"), all);
  installed.ListFunctionsOfCategory(QString(), empty);
  EXPECT_EQ(all, empty);
  EXPECT_TRUE(all.contains(QStringLiteral("FIELDISNULL")));
}
