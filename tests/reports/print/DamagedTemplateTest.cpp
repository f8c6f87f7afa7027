// A shipped template damaged where a band keeps its column count: the print
// form's load, its preview and the designer each answer within 2 s, with one
// message naming the band, instead of drawing or placing billions of columns.
#include "reports/designer/RegisterReportDesigner.h"
#include "tests/reports/print/PrintFormFixture.h"
#include "tests/support/ThreadCpuTime.h"
#include <QtCore/QtEndian>
#include <utility>

namespace {

#define S(text) QStringLiteral(text)

// Where the damaged copy of Zaryb01.rpf had its stocking band's column count;
// the template has since grown by a few bytes before it.
constexpr qsizetype kDamagedOffset = 3247;

// The offset of the column count nearest `near`: a band's four column fields
// at their defaults (1 column 200 wide, gap 20, a new column after 1).
qsizetype ColumnCountNear(const QByteArray& bytes, qsizetype near) {
  const QByteArray defaults = QByteArray::fromHex("01000000c80000001400000001000000");
  qsizetype best = -1;
  for (qsizetype at = bytes.indexOf(defaults); at >= 0; at = bytes.indexOf(defaults, at + 1))
    if (best < 0 || std::abs(at - near) < std::abs(best - near)) best = at;
  return best;
}

class DamagedTemplateTest : public PrintFormFixture {
protected:
  void SetUp() override {
    PrintFormFixture::SetUp();
    rpGlobals().ErrorBox = [this](const QString& text, const QString&) { errors.append(text); };
  }
  void TearDown() override {
    rpGlobals().ErrorBox = {};
    PrintFormFixture::TearDown();
  }
  // Zaryb01.rpf, with the column count of the band near the damaged offset
  // set to `columns` unless it is 0.
  void WriteCopy(qint32 columns) {
    QFile shipped(QDir(ShippedTemplates()).filePath(S("Zaryb01.rpf")));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    QByteArray bytes = shipped.readAll();
    const qsizetype at = ColumnCountNear(bytes, kDamagedOffset);
    ASSERT_GE(at, 0);
    ASSERT_LT(std::abs(at - kDamagedOffset), 16);
    if (columns != 0) qToLittleEndian<qint32>(columns, bytes.data() + at);
    QFile copy(InFolder(S("Zaryb01.rpf")));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(copy.write(bytes), bytes.size());
  }
  // The processor time, in ms, the print form takes to load the template,
  // build it, open the designer (which paints its page once) and preview it.
  struct TSteps {
    qint64 Load, Build, Designer, Preview;
  };
  TSteps RunThePrintForm(TfrmTlac& form) {
    form.SetTemplateName(S("Zaryb01.rpf"));
    auto last = ThreadCpuTime();
    const auto step = [&last] {
      const auto now = ThreadCpuTime();
      return qint64((now - std::exchange(last, now)).count());
    };
    form.LoadReport();
    TSteps steps{step(), 0, 0, 0};
    form.rp1->BuildPreparedPages();
    steps.Build = step();
    script.Then([](TForm& designer) {
      designer.grab();
      designer.SetModalResult(mrCancel);
    });
    form.btnEdit->click();
    steps.Designer = step();
    form.btnPreview->click();
    steps.Preview = step();
    return steps;
  }

  QStringList errors;
};

// Each step within twice the processor time the undamaged template takes
// for it, and 2 s (the designer alone takes a second or two, four under the
// sanitizers); before, the designer's first paint never ended and a build
// ran past 20 s.
TEST_F(DamagedTemplateTest, ABandOfBillionsOfColumnsIsRefusedNamingItAndNothingWaits) {
  RegisterReportDesigner([] { return S("Vimek"); });
  WriteCopy(0);
  TSteps good{};
  {
    TfrmTlac form;
    good = RunThePrintForm(form);
  }
  // No register set its queries: the undamaged template's build says so; it only sets the pace here.
  for (const qint32 columns : {qint32(0x7FFFFFFF), qint32(20'000'000)}) {
    SCOPED_TRACE(columns);
    errors.clear();
    WriteCopy(columns);
    TfrmTlac form;
    const TSteps damaged = RunThePrintForm(form);
    EXPECT_LT(damaged.Load, 2 * good.Load + 2000);
    EXPECT_LT(damaged.Build, 2 * good.Build + 2000);
    EXPECT_LT(damaged.Designer, 2 * good.Designer + 2000);
    EXPECT_LT(damaged.Preview, 2 * good.Preview + 2000);
    ASSERT_EQ(errors.size(), 1) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errors[0].startsWith(S("Šablóna „Zaryb01.rpf“ je poškodená"))) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(S("počet stĺpcov je %1, musí byť od 0 do ").arg(columns)))
        << errors[0].toStdString();
    EXPECT_EQ(form.rp1->Pages.Count(), 1);
    EXPECT_EQ(form.rp1->Pages.GetPage(0)->Count(), 0);
  }
}

} // namespace
