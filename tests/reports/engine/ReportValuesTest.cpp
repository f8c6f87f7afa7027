/*
 * Tests how a bound report turns names, expressions and scripts into values and prepared output.
 * The fixture builds a report whose one page holds a memo named Memo1, and binds it to the run
 * context from rpRun(). Each test then changes that shared context, the global variables or the
 * memo, and checks the result of ResolveName, GetFormattedValue, the script interpreter or
 * WritePrepared. rpRun() is shared between tests, so tests that change AggregatePass,
 * EvaluatingName, Run or CurrentObject put them back before returning. FakeRunState stands in for
 * the band engine, so engine values and the requests scripts make can be checked.
 */
#include "ReportFixture.h"
#include "reports/engine/rpDisplayFormat.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpParser.h"
#include "reports/engine/rpReport.h"
#include "reports/engine/rpValue.h"

namespace {

// A report with one page and one text object, bound to the global parser.
class ReportValues : public ReportFixture {
protected:
  // Page 0 has to exist before GetPage(0)->Add can take the view. Add takes ownership and returns
  // the stored view, which is cast back so tests can set memo fields directly. The report name set
  // here is what REPORTNAME is expected to return later.
  ReportValues() {
    report.Pages.Add();
    auto view = std::make_unique<TrpMemoView>();
    view->Name = QStringLiteral("Memo1");
    memo = static_cast<TrpMemoView*>(report.Pages.GetPage(0)->Add(std::move(view)));
    report.BindParser(rpRun());
    report.Info.Name = QStringLiteral("Zoznam členov");
  }
  // The text starts as "untouched", so a test can see when GetFormattedValue leaves its output
  // alone, as it does during the aggregate pass.
  QString Formatted(const QString& expression) {
    QString text = QStringLiteral("untouched");
    report.GetFormattedValue(rpRun(), expression, text);
    return text;
  }
  // Returns whatever ResolveName stored, or an invalid QVariant if it stored nothing.
  QVariant Resolve(const QString& name) {
    QVariant value;
    report.ResolveName(rpRun(), name, value);
    return value;
  }

  // owner is declared before report, so it is built first and destroyed after the report that
  // names it as parent.
  QObject owner;
  TrpReport report{&owner};
  TrpMemoView* memo = nullptr;
};

} // namespace

// PageNumber 2 is expected to resolve as PAGE# 3, and TOTALPAGES is expected to return the value
// stored.
TEST_F(ReportValues, NamesResolveInTheirOrder) {
  TrpRunContext& g = rpRun();
  g.PageNumber = 2;
  g.TotalPages = 9;
  rpVariables().SetVariable(QStringLiteral("Pocet"), rpIntegerValue(5));
  rpVariables().SetVariable(QStringLiteral("Dvojnasobok"), QStringLiteral("Pocet * 2"));
  // The dictionary holds an expression, not a value, so resolving Klub evaluates it: 'MO Vimek'
  // comes back without its quotes.
  report.Dictionary.Variables.SetVariable(QStringLiteral("Klub"), QStringLiteral("'MO Vimek'"));
  memo->Width = 120;
  struct Case {
    const char* Name;
    QVariant Expected;
  };
  const Case cases[] = {
      {"PAGE#", rpIntegerValue(3)},
      {"TOTALPAGES", rpIntegerValue(9)},
      {"REPORTNAME", QStringLiteral("Zoznam členov")},
      {"Klub", QStringLiteral("MO Vimek")},
      {"Pocet", rpIntegerValue(5)},
      {"Memo1.Width", rpIntegerValue(120)},
      {"clRed", rpIntegerValue(0xFF)},
      {"LINE#", rpIntegerValue(0)}, // no band engine yet
      {"3 + 4", rpIntegerValue(7)}, // any other name is an expression
  };
  // Both sides go through rpValueToText, so integers and strings are compared by their text.
  for (const Case& c : cases)
    EXPECT_EQ(rpValueToText(Resolve(QLatin1String(c.Name))), rpValueToText(c.Expected)) << c.Name;

  // The handler is set only after the table is checked. It replaces the global variable Pocet,
  // which shows that OnGetValue is consulted before variables.
  report.OnGetValue = [](const QString& name, QVariant& value) {
    if (name == QLatin1String("Pocet")) value = QStringLiteral("z udalosti");
  };
  EXPECT_EQ(Resolve(QStringLiteral("Pocet")), QVariant(QStringLiteral("z udalosti"))) << "the event comes first";
}

// When EvaluatingName equals the requested name, the lookup is expected to throw the
// undefined-symbol error. During the aggregate pass the same lookup gives null instead.
TEST_F(ReportValues, ANameThatLeadsBackToItselfIsUndefined) {
  rpRun().EvaluatingName = QStringLiteral("NEZNAME");
  try {
    Resolve(QStringLiteral("NEZNAME"));
    FAIL() << "no error";
  } catch (const ErpParserError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Nedefinovaný symbol \"NEZNAME\""));
  }
  rpRun().AggregatePass = true;
  EXPECT_TRUE(rpIsNull(Resolve(QStringLiteral("NEZNAME"))));
  rpRun().AggregatePass = false;
  rpRun().EvaluatingName.clear();
}

// Dictionary variables whose expressions name one another (or themselves)
// are evaluated through one another: the evaluation stops with a message at
// a bounded depth instead of running the program out of stack.
TEST_F(ReportValues, VariablesNamingOneAnotherEndInAMessage) {
  // Sam names itself directly, while Prvy and Druhy name each other. Both paths are expected to
  // end in the nesting-depth message.
  report.Dictionary.Variables.SetVariable(QStringLiteral("Sam"), QStringLiteral("[Sam]"));
  report.Dictionary.Variables.SetVariable(QStringLiteral("Prvy"), QStringLiteral("[Druhy] + 1"));
  report.Dictionary.Variables.SetVariable(QStringLiteral("Druhy"), QStringLiteral("[Prvy] + 1"));
  for (const char* name : {"Sam", "Prvy"}) {
    try {
      Resolve(QString::fromUtf8(name));
      ADD_FAILURE() << name << ": no error";
    } catch (const ErpParserError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Výraz je vnorený príliš hlboko.")) << name;
    }
  }
}

TEST_F(ReportValues, FormattedValuesFollowSuffixObjectFormatAndHideZeros) {
  rpRun().CurrentObject = memo;
  // With this format code on the current object, 1234.5 is expected as "1234,50": two decimals and
  // a comma.
  memo->DisplayFormatCode = rpMakeFormatCode(1, 1, 2, ',');
  EXPECT_EQ(Formatted(QStringLiteral("1234.5")), QStringLiteral("1234,50"));
  // A # suffix in the expression overrides the object's format. Here the thousands separator comes
  // out as a no-break space (U+00A0).
  EXPECT_EQ(Formatted(QStringLiteral("1234.5 #N###,##0.00")),
            QStringLiteral("1") + QChar(0xA0) + QStringLiteral("234.50"));
  // With the #B suffix, 1 picks the text after the semicolon and 0 picks the text before it.
  EXPECT_EQ(Formatted(QStringLiteral("1 #BNie;Áno")), QStringLiteral("Áno"));
  EXPECT_EQ(Formatted(QStringLiteral("0 #BNie;Áno")), QStringLiteral("Nie"));
  memo->DisplayFormatCode = 0;
  // With mfHideZeros and no format, the number 0 prints as empty text. The string '0' is kept.
  memo->Flags |= mfHideZeros;
  EXPECT_EQ(Formatted(QStringLiteral("0")), QString());
  EXPECT_EQ(Formatted(QStringLiteral("'0'")), QStringLiteral("0"));
  EXPECT_EQ(rpRun().CurrentValue, QVariant(QStringLiteral("0"))) << "VALUE is the last formatted value";
  rpRun().AggregatePass = true;
  // During the aggregate pass nothing is written, so the seeded text survives.
  EXPECT_EQ(Formatted(QStringLiteral("7")), QStringLiteral("untouched"));
  rpRun().AggregatePass = false;
}

TEST_F(ReportValues, BuiltinProceduresArraysAndScriptAssignments) {
  memo->Memo = QStringList{QStringLiteral("starý"), QStringLiteral("druhý")};
  TrpInterpretator& script = *rpRun().Interpreter;
  QStringList coded, errors;
  // The expected results are: Arr_A_1 = 5 and Arr_A_k = "text"; X goes from 5 to 4 after DEC; Y
  // reads an unset element and is null; NoveMeno goes from 10 to 11. Memo1.Lines index 1 is
  // replaced, and index 0 still reads "starý" into Z.
  script.PrepareScript({QStringLiteral("begin SETARRAY(A, 1, 5); SETARRAY(Memo1.Lines, 1, 'nový');"),
                        QStringLiteral("Z := GETARRAY(Memo1.Lines, 0);"), QStringLiteral("X := GETARRAY(A, 1);"),
                        QStringLiteral("Y := GETARRAY(A, 2);"), QStringLiteral("SETARRAY(A, 'k', 'text');"),
                        QStringLiteral("NoveMeno := 10;"), QStringLiteral("INC(NoveMeno);"), QStringLiteral("DEC(X);"),
                        QStringLiteral("Memo1.Width := 77;"), QStringLiteral("Memo1.SetNieco(1) end")},
                       coded, errors);
  ASSERT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
  script.DoScript(coded);
  const TrpVariables& v = rpVariables();
  EXPECT_EQ(v.GetVariable(QStringLiteral("Arr_A_1")), rpIntegerValue(5));
  EXPECT_EQ(v.GetVariable(QStringLiteral("Arr_A_k")), QVariant(QStringLiteral("text")));
  EXPECT_EQ(v.GetVariable(QStringLiteral("X")), rpIntegerValue(4));
  EXPECT_TRUE(rpIsNull(v.GetVariable(QStringLiteral("Y"))));
  EXPECT_EQ(v.GetVariable(QStringLiteral("NoveMeno")), rpIntegerValue(11));
  EXPECT_EQ(memo->Width, 77) << "a property is written, not a variable";
  EXPECT_EQ(memo->Memo, (QStringList{QStringLiteral("starý"), QStringLiteral("nový")})) << "an indexed property";
  EXPECT_EQ(v.GetVariable(QStringLiteral("Z")), QVariant(QStringLiteral("starý")));
  // Assigning Memo1.Width wrote the memo's property and created no variable with that name.
  EXPECT_EQ(v.IndexOf(QStringLiteral("Memo1.Width")), -1);
  // A function name that is not known is expected to evaluate to 0 rather than raise an error.
  EXPECT_EQ(rpValueToText(rpRun().Parser->Calc(QStringLiteral("NEZNAMAFUNKCIA(1)"))), QStringLiteral("0"));

  QStringList userCalls;
  // OnUserFunction receives argument texts that have not been evaluated, so it sees "1 + 2" and
  // not 3.
  report.OnUserFunction = [&](const QString& name, const QString& p1, const QString&, const QString&, QVariant& val) {
    userCalls << name + QLatin1Char(':') + p1;
    val = QStringLiteral("od používateľa");
  };
  EXPECT_EQ(rpRun().Parser->Calc(QStringLiteral("VLASTNA(1 + 2)")), QVariant(QStringLiteral("od používateľa")));
  EXPECT_EQ(userCalls, QStringList{QStringLiteral("VLASTNA:1 + 2")}) << "arguments come as their texts";
}

TEST_F(ReportValues, VariablesSurviveFromOneReportToTheNext) {
  TrpInterpretator& script = *rpRun().Interpreter;
  QStringList coded, errors;
  script.PrepareScript({QStringLiteral("Prenos := 42")}, coded, errors);
  script.DoScript(coded);
  // A second report bound to the same context still sees Prenos, because script variables live in
  // the shared variable store.
  TrpReport next(&owner);
  next.BindParser(rpRun());
  EXPECT_EQ(rpRun().Parser->Calc(QStringLiteral("Prenos + 1")), rpIntegerValue(43));
}

TEST_F(ReportValues, TagExpansionAndInvisibleObjectsInPreparedPages) {
  TrpView& view = *memo;
  rpVariables().SetVariable(QStringLiteral("Cislo"), rpIntegerValue(12));
  QString text = QStringLiteral("Č. [Cislo] z [PAGE#] ['[x]'] [neuzavreté");
  // Each bracket is replaced by its value. The quoted '[x]' becomes the text [x] and is not
  // scanned again. A bracket with no closing mark is left as it stands.
  TrpView::ExpandBrackets(rpRun(), text);
  EXPECT_EQ(text, QStringLiteral("Č. 12 z 1 [x] [neuzavreté")) << "inserted text is not scanned again";

  // WritePrepared writes the expanded Tag (ID12) into the output but keeps the template's
  // bracketed Tag. The memo lines are expanded into WorkLines.
  memo->Tag = QStringLiteral("ID[Cislo]");
  memo->Memo = QStringList{QStringLiteral("Suma: [Cislo]")};
  TBinaryWriter writer;
  memo->WritePrepared(rpRun(), writer);
  const QByteArray bytes = writer.Data();
  EXPECT_FALSE(bytes.isEmpty());
  EXPECT_TRUE(bytes.contains(QByteArrayLiteral("ID12")));
  EXPECT_EQ(memo->Tag, QStringLiteral("ID[Cislo]")) << "the template's Tag is kept";
  EXPECT_EQ(memo->WorkLines, QStringList{QStringLiteral("Suma: 12")});

  // With an object script that sets Visible to 0, writing through the TrpView reference is
  // expected to produce no bytes and leave SplitMode at 0.
  memo->Script = QStringList{QStringLiteral("Visible := 0")};
  TBinaryWriter hidden;
  view.WritePrepared(rpRun(), hidden);
  EXPECT_EQ(hidden.Size(), 0);
  EXPECT_EQ(memo->SplitMode, 0);
}

namespace {

// The band engine's answers and a record of the requests scripts make.
class FakeRunState : public TrpRunState {
public:
  // Row number 40 is returned when counted through the whole report, and 4 otherwise. The two
  // answers let LINETHROUGH# and LINE# be told apart.
  qint64 RowNumber(bool throughReport) const override { return throughReport ? 40 : 4; }
  qint64 ColumnNumber() const override { return 2; }
  qint64 CurrentRow() const override { return 17; }
  // CurY reads and writes y, so an assignment to CurY in a script shows up in run.y.
  int CurY() const override { return y; }
  void SetCurY(int value) override { y = value; }
  int BottomLimit() const override { return 1000; }
  int BandPrintedHeight() const override { return 30; }
  bool FinalPass() const override { return true; }
  // Each request appends a line to requests in call order, so the test can check both content and
  // sequence.
  void Terminate() override { requests << QStringLiteral("stop"); }
  void RequestNewPage() override { requests << QStringLiteral("page"); }
  void RequestNewColumn() override { requests << QStringLiteral("column"); }
  void ShowBand(const QString& name) override { requests << QStringLiteral("show ") + name; }
  bool SetModalResult(int result) override {
    requests << QStringLiteral("modal %1").arg(result);
    return true;
  }
  void Progress(const QString& text) override { requests << QStringLiteral("progress ") + text; }

  int y = 250;
  QStringList requests;
};

} // namespace

TEST_F(ReportValues, RunValuesAndRequestsReachTheBandEngine) {
  FakeRunState run;
  // Run points at a local object, so it is reset to nullptr before the test ends.
  rpRun().Run = &run;
  struct Case {
    const char* Name;
    QString Expected;
  };
  // FREESPACE is BottomLimit minus CurY: 1000 - 250 = 750. PAGEHEIGHT is the BottomLimit of 1000.
  const Case cases[] = {{"LINE#", QStringLiteral("4")},         {"LINETHROUGH#", QStringLiteral("40")},
                        {"COLUMN#", QStringLiteral("2")},       {"CURRENT#", QStringLiteral("17")},
                        {"CURY", QStringLiteral("250")},        {"FREESPACE", QStringLiteral("750")},
                        {"PAGEHEIGHT", QStringLiteral("1000")}, {"FINALPASS", QStringLiteral("True")}};
  for (const Case& c : cases)
    EXPECT_EQ(rpValueToText(Resolve(QLatin1String(c.Name))), c.Expected) << c.Name;

  TrpInterpretator& script = *rpRun().Interpreter;
  QStringList coded, errors;
  // CurY := CurY + 10 takes y from 250 to 260. ModalResult := mrOk is expected to arrive as result
  // 1. The requests follow the statement order.
  script.PrepareScript({QStringLiteral("begin CurY := CurY + 10; NEWPAGE; NEWCOLUMN; SHOWBAND(Hlavicka);"),
                        QStringLiteral("Progress := 'Strana 1'; ModalResult := mrOk; STOPREPORT end")},
                       coded, errors);
  ASSERT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
  script.DoScript(coded);
  EXPECT_EQ(run.y, 260);
  EXPECT_EQ(run.requests,
            (QStringList{QStringLiteral("page"), QStringLiteral("column"), QStringLiteral("show Hlavicka"),
                         QStringLiteral("progress Strana 1"), QStringLiteral("modal 1"), QStringLiteral("stop")}));
  EXPECT_EQ(rpVariables().IndexOf(QStringLiteral("CurY")), -1) << "engine values are not script variables";
  rpRun().Run = nullptr;
}

TEST_F(ReportValues, CalcWidthMeasuresTheExpandedText) {
  // The width stub counts 10 per character, so "Člen: Ján Novák", with 15 characters, measures
  // 150.
  rpGlobals().TextWidth = [](const QFont&, const QString& text) { return int(text.size()) * 10; };
  rpVariables().SetVariable(QStringLiteral("Meno"), QStringLiteral("Ján Novák"));
  memo->Memo = QStringList{QStringLiteral("Člen: [Meno]")};
  rpRun().CurrentObject = memo;
  // 15 characters, frame width 1, GapX 2 on both sides and 1.
  EXPECT_EQ(Resolve(QStringLiteral("CALCWIDTH")), rpIntegerValue(150 + 1 + 4 + 1));
  // With no current object, CALCWIDTH is 0.
  rpRun().CurrentObject = nullptr;
  EXPECT_EQ(Resolve(QStringLiteral("CALCWIDTH")), rpIntegerValue(0));
}
