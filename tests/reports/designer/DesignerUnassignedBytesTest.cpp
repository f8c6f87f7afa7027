// A template written elsewhere may hold a byte code page 1250 leaves
// unassigned (0x81, 0x83, 0x88, 0x90, 0x98) in any of its texts. The
// designer opens it without a word, it previews and prints, and Save, Save
// as a new report template and a reopening keep the byte where it stood: the
// text holds the C1 control character of the byte's value, which every
// template file writes back as that byte, and an editor keeps.
#include "DesignerFixture.h"
#include "reports/designer/rpDesignerFiles.h"
#include "reports/designer/rpDesignerForm.h"
#include "reports/designer/rpTemplForm.h"
#include "reports/designer/rpTextEditorBase.h"
#include "reports/engine/rpBand.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/ui/rpQtPrinter.h"
#include "tests/reports/engine/ui/OnVirtualPrinter.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QToolButton>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

#define TT(text) QStringLiteral(text)

constexpr int kUnassigned[] = {0x81, 0x83, 0x88, 0x90, 0x98};

// A place of a template that holds a text: its text in the template as made,
// with one "~" where the byte is planted, and how to read it back.
struct TPlace {
  const char* Name;
  QString Marked;
  std::function<QString(const TrpReport&)> Stored;
};

TrpView& TitleBand(const TrpReport& r) { return *r.Pages.GetPage(0)->GetObject(0); }
TrpMemoView& Title(const TrpReport& r) { return static_cast<TrpMemoView&>(*r.Pages.GetPage(0)->GetObject(1)); }

const std::vector<TPlace>& Places() {
  static const std::vector<TPlace> places{
      {"an object's text", TT("Kniha~pošty"), [](const TrpReport& r) { return Title(r).Memo.join(QLatin1Char('\n')); }},
      {"an object's name", TT("Nadpis~"), [](const TrpReport& r) { return Title(r).Name; }},
      {"a font name", TT("Arial~"), [](const TrpReport& r) { return Title(r).Font.Name; }},
      {"a band's name", TT("Titul~"), [](const TrpReport& r) { return TitleBand(r).Name; }},
  };
  return places;
}

QByteArray FileBytes(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteBytes(const QString& fileName, const QByteArray& bytes) {
  QFile file(fileName);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Where two files first differ, with the bytes around it; empty when they do not.
std::string FirstDifference(const QByteArray& a, const QByteArray& b) {
  for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
    if (i >= a.size() || i >= b.size() || a[i] != b[i])
      return "byte " + std::to_string(i) + ": " + a.mid(i - 8, 16).toHex(' ').toStdString() + " against " +
             b.mid(i - 8, 16).toHex(' ').toStdString();
  return {};
}

// The text of a PDF as a reader takes it; none where pdftotext is missing.
std::optional<QString> PdfText(const QString& pdf) {
  const QString reader = QStandardPaths::findExecutable(TT("pdftotext"));
  if (reader.isEmpty()) return std::nullopt;
  QProcess process;
  process.start(reader, {pdf, TT("-")});
  if (!process.waitForFinished(60000)) return TT("(pdftotext did not finish)");
  return QString::fromUtf8(process.readAllStandardOutput());
}

struct TParam {
  size_t Place;
  int Byte;
};
void PrintTo(const TParam& param, std::ostream* os) {
  *os << Places()[param.Place].Name << " × 0x" << std::hex << param.Byte;
}

std::vector<TParam> AllParams() {
  std::vector<TParam> params;
  for (size_t place = 0; place < Places().size(); ++place)
    for (const int byte : kUnassigned)
      params.push_back({place, byte});
  return params;
}

// A title band with its text, every place marked, written as a template
// file; the byte of the case is planted in the place of the case. The
// preview prints what it shows to PDF.
class DesignerUnassignedBytes : public DesignerFixture, public ::testing::WithParamInterface<TParam> {
public:
  DesignerUnassignedBytes() {
    TrpPage* page = report->Pages.GetPage(0);
    page->Name = TT("Page1");
    // As wide as the designer draws it, so that a file it saved is the file it read.
    AddBand(page, btReportTitle, Places()[3].Marked, 20, 60)->Width = page->PrnInfo.Width;
    auto* title =
        static_cast<TrpMemoView*>(AddText(page, Places()[1].Marked, QRect(20, 30, 650, 24), Places()[0].Marked));
    title->Font.Name = Places()[2].Marked;
    TrpGlobals& g = rpGlobals();
    g.OpenPrintDevice = [](const QString& pdf) -> std::unique_ptr<TrpPrintDevice> {
      return std::make_unique<TrpPdfPrintDevice>(pdf);
    };
    g.PreviewWindow = [this](TrpReport& shown, const QString&) {
      shown.PrintFileName = folder.filePath(TT("Ukazka.pdf"));
      printedFromPreview = shown.PrintPages(QString(), 1, true, 0);
    };
  }
  ~DesignerUnassignedBytes() override {
    rpGlobals().OpenPrintDevice = {};
    rpGlobals().PreviewWindow = {};
  }

  // The place's text up to its "~", and the same with the byte in place of the "~".
  static QByteArray Marker(const TPlace& place) {
    return place.Marked.left(place.Marked.indexOf(QLatin1Char('~')) + 1).toLatin1();
  }
  static QByteArray Planted(const TPlace& place, int byte) { return Marker(place).chopped(1) + char(byte); }

  // The template file as it came from elsewhere: the marked place holds the byte.
  QString PlantedTemplate(const TPlace& place, int byte) {
    const QString fileName = folder.filePath(TT("Odinakial.rpf"));
    report->SaveToFile(fileName);
    QByteArray bytes = FileBytes(fileName);
    const QByteArray marker = Marker(place);
    EXPECT_EQ(bytes.count(marker), 1) << "the marker stands once in the file";
    bytes.replace(marker, Planted(place, byte));
    EXPECT_TRUE(WriteBytes(fileName, bytes));
    return fileName;
  }

  QTemporaryDir folder;
  bool printedFromPreview = false;
};

TEST_P(DesignerUnassignedBytes, IsOpenedPrintedSavedAndReopenedByteForByte) {
  const TPlace& place = Places()[GetParam().Place];
  const int byte = GetParam().Byte;
  const QString held = QString(place.Marked).replace(QLatin1Char('~'), QChar(byte));
  const QString planted = PlantedTemplate(place, byte);
  const QByteArray file = FileBytes(planted);

  // Opened as the print form opens a template for its edit button: without a word.
  ASSERT_TRUE(report->LoadFromFile(planted));
  auto form = OpenActiveDesigner();
  EXPECT_EQ(place.Stored(*report), held) << "kept as the character of the byte";
  EXPECT_TRUE(report->Pages.GetPage(0)->TextRefusals().isEmpty());

  {
    const TOnVirtualPrinter virtualPrinter;
    form->Preview();
  }
  EXPECT_TRUE(printedFromPreview);
  if (const std::optional<QString> text = PdfText(folder.filePath(TT("Ukazka.pdf"))))
    EXPECT_TRUE(text->contains(TT("Kniha")) && text->contains(TT("pošty"))) << text->toStdString();

  const QString saved = folder.filePath(TT("Ulozena.rpf"));
  ASSERT_TRUE(form->SaveAsFile(saved, TrpSaveKind::Template));
  const QByteArray savedBytes = FileBytes(saved);
  ASSERT_EQ(savedBytes.size(), file.size());
  EXPECT_EQ(FirstDifference(savedBytes.chopped(8), file.chopped(8)), std::string())
      << "all but the last change as it came";

  WhenModal<TrpTemplNewForm>([](TrpTemplNewForm* details) {
    details->CommentMemo->setPlainText(TT("Kniha pošty"));
    details->SetModalResult(mrOk);
  });
  ASSERT_TRUE(form->SaveAsFile(folder.filePath(TT("Kniha.rpt")), TrpSaveKind::NewReportTemplate));
  const QByteArray rpt = FileBytes(folder.filePath(TT("Kniha.rpt")));
  EXPECT_EQ(rpt.count(Planted(place, byte)), 1) << "the byte where it stood";
  EXPECT_EQ(rpt.count(QByteArray(Marker(place).chopped(1) + '?')), 0) << "never a \"?\" for it";

  // The text editor's OK takes the text as the editor holds it: the same.
  WhenModal<TrpTextEditorBase>([](TrpTextEditorBase* editor) { editor->OkBtn->click(); });
  form->OpenTextEditor(&Title(*report));
  EXPECT_EQ(place.Stored(*report), held);

  TrpReport reopened;
  ASSERT_TRUE(reopened.LoadFromFile(saved));
  EXPECT_EQ(place.Stored(reopened), held);
  TrpReport fromTemplate;
  ASSERT_TRUE(fromTemplate.ReadTemplateFile(folder.filePath(TT("Kniha.rpt")), nullptr, true, nullptr));
  EXPECT_EQ(place.Stored(fromTemplate), held);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(questions.isEmpty()) << questions.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(FourPlacesFiveBytes, DesignerUnassignedBytes, ::testing::ValuesIn(AllParams()));

} // namespace
#undef TT
