// A shipped template damaged where a band keeps its column count: the print
// form's load, its preview and the designer each answer within 2 s, with one
// message naming the band, instead of drawing or placing billions of columns.
// A template's file cut short or of another kind: each route that reads it
// names the file and why, and offers nothing of it.
#include "core/BinaryStream.h"
#include "reports/designer/RegisterReportDesigner.h"
#include "tests/reports/print/PrintFormFixture.h"
#include "tests/support/ThreadCpuTime.h"
#include <QtCore/QtEndian>
#include <functional>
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
  // build it, open the designer (which paints its page once, where the
  // template was read) and preview it.
  struct TSteps {
    qint64 Load, Build, Designer, Preview;
  };
  TSteps RunThePrintForm(TfrmTlac& form, bool read) {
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
    if (read)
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
    good = RunThePrintForm(form, true);
  }
  // No register set its queries: the undamaged template's build says so; it only sets the pace here.
  for (const qint32 columns : {qint32(0x7FFFFFFF), qint32(20'000'000)}) {
    SCOPED_TRACE(columns);
    errors.clear();
    WriteCopy(columns);
    TfrmTlac form;
    const TSteps damaged = RunThePrintForm(form, false);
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
    // The designer's Save would write the refusal's empty page over the file.
    EXPECT_EQ(script.Unexpected(), 0) << "the designer opened a refused template";
  }
}

// A template's file whose bytes are not a whole template of this program.
struct TUnreadableCase {
  const char* Name;
  std::function<QByteArray(const QByteArray& whole)> Bytes;
  bool Cut; // a copy that broke off, rather than a file of another kind
};

void PrintTo(const TUnreadableCase& c, std::ostream* os) { *os << c.Name; }

// The stream's dictionary and end as this version writes them after the
// objects of a template without a dictionary of its own.
QByteArray EmptyDictionaryAndEnd() {
  TrpReport report;
  TBinaryWriter dictionary;
  report.Dictionary.SaveToStream(dictionary);
  return QByteArray(1, char(254)).append(dictionary.Data()).append(char(252));
}

class UnreadableTemplate : public DamagedTemplateTest, public ::testing::WithParamInterface<TUnreadableCase> {};

// The register's print tells why, naming the file, and shows no print form;
// the print form's print and preview make no page, its designer opens
// nothing, and the file stays as it was.
TEST_P(UnreadableTemplate, IsToldNamingTheFileAndNothingOfItIsPrintedShownOrOpened) {
  const TUnreadableCase& c = GetParam();
  const QString path = InFolder(S("ClenZoznam.rpf"));
  WriteTemplate(path, ListDescription(S("zoznam")));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  const QByteArray whole = file.readAll();
  const QByteArray bytes = c.Bytes(whole);
  ASSERT_NE(bytes, whole);
  ASSERT_TRUE(file.resize(0) && file.seek(0) && file.write(bytes) == bytes.size());
  file.close();
  AddThreeMembers();
  QStringList designed;
  rpGlobals().DesignerWindow = [&designed](TrpReport& report, bool) {
    designed.append(report.FileName);
    return int(mrOk);
  };

  EXPECT_FALSE(PrintMembersList());
  EXPECT_EQ(script.Unexpected(), 0) << "a print form offered for a template that was refused";

  TfrmTlac form;
  form.SetTemplateName(S("ClenZoznam.rpf"));
  form.rp1->PrintFileName = InFolder(S("tlac.pdf"));
  form.btnPrint->click();
  EXPECT_EQ(form.ModalResult(), mrAbort);
  form.SetModalResult(mrNone);
  form.btnPreview->click();
  EXPECT_EQ(form.ModalResult(), mrAbort);
  form.SetModalResult(mrNone);
  form.btnEdit->click();
  EXPECT_EQ(form.ModalResult(), mrNone);
  EXPECT_FALSE(QFileInfo::exists(InFolder(S("tlac.pdf"))));
  EXPECT_TRUE(previews.isEmpty());
  EXPECT_TRUE(designed.isEmpty());

  // Once for the register's reading, once for the form's.
  const QString told = c.Cut ? S("Súbor šablóny „ClenZoznam.rpf“ nie je celý: končí skôr než šablóna")
                             : S("Nepodporovaný RPF formát: súbor „ClenZoznam.rpf“ nie je šablóna");
  ASSERT_EQ(errors.size(), 2) << errors.join(QLatin1Char('\n')).toStdString();
  for (const QString& error : errors)
    EXPECT_TRUE(error.startsWith(told)) << error.toStdString();
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableTemplate,
    ::testing::Values(
        TUnreadableCase{"NoByte", [](const QByteArray&) { return QByteArray(); }, true},
        TUnreadableCase{"Half", [](const QByteArray& whole) { return whole.left(whole.size() / 2); }, true},
        TUnreadableCase{"AllButTheLastByte", [](const QByteArray& whole) { return whole.chopped(1); }, true},
        // Cut between two records: before its dictionary, and before the end mark that closes its pages.
        TUnreadableCase{"BeforeItsDictionary",
                        [](const QByteArray& whole) {
                          const qsizetype at = whole.lastIndexOf(EmptyDictionaryAndEnd());
                          return at < 0 ? whole : whole.left(at);
                        },
                        true},
        TUnreadableCase{"BeforeItsEndMark",
                        [](const QByteArray& whole) {
                          const QByteArray closing = EmptyDictionaryAndEnd();
                          const qsizetype at = whole.lastIndexOf(closing);
                          return at < 0 ? whole : whole.left(at + closing.size() - 1);
                        },
                        true},
        TUnreadableCase{"AText", [](const QByteArray&) { return QByteArray("Priezvisko;Meno\nŠťastný;Ján\n"); }, false},
        TUnreadableCase{"APicture", [](const QByteArray&) { return QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16); },
                        false},
        TUnreadableCase{"ANewerVersion",
                        [](const QByteArray& whole) {
                          QByteArray newer = whole;
                          newer[0] = char(26);
                          return newer;
                        },
                        false}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
