// A highlight set on a shipped template as a branch's secretary sets it:
// the awards' print form, "Editovanie zostavy", the year's text selected, the
// highlight button, a condition, bold, a font and a fill colour, OK, Ctrl+S.
// Printed from the preview into a PDF, the rows where the condition holds
// show the year bold, red on yellow, and every other row is as it printed
// before; a condition in error prints every row plain and tells nothing. The
// template file keeps the condition as it was typed.
#include "registers/members/fEVyznamenania.h"
#include "reports/designer/RegisterReportDesigner.h"
#include "reports/designer/rpDesignerForm.h"
#include "reports/designer/rpDesignerPage.h"
#include "reports/designer/rpHilightForm.h"
#include "reports/designer/rpInsFieldsForm.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/ui/rpComboEdit.h"
#include "reports/engine/ui/rpPreview.h"
#include "reports/engine/ui/rpSpeedButton.h"
#include "tests/reports/print/PrintFormFixture.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <functional>
#include <optional>
#include <tuple>

namespace {

#define S(text) QStringLiteral(text)

constexpr int kDpi = 96;

// A word of the printed page and where it lies, in pixels of the page image.
struct TWord {
  QString Text;
  QRect Box;
};

// The words of the PDF's first page with their boxes, as poppler reads them.
QList<TWord> Words(const QString& pdf) {
  QProcess process;
  process.start(S("pdftotext"), {S("-bbox"), S("-f"), S("1"), S("-l"), S("1"), pdf, S("-")});
  EXPECT_TRUE(process.waitForFinished(60000));
  const QString html = QString::fromUtf8(process.readAllStandardOutput());
  static const QRegularExpression word(
      S(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
  QList<TWord> words;
  const auto px = [](const QString& points) { return int(points.toDouble() * kDpi / 72 + 0.5); };
  for (auto it = word.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    words.append({m.captured(5),
                  QRect(QPoint(px(m.captured(1)), px(m.captured(2))), QPoint(px(m.captured(3)), px(m.captured(4))))});
  }
  return words;
}

// The PDF's first page as poppler draws it.
QImage PageImage(const QString& pdf) {
  const QString prefix = pdf.chopped(4);
  QProcess process;
  process.start(S("pdftoppm"), {S("-r"), QString::number(kDpi), S("-f"), S("1"), S("-l"), S("1"), S("-png"),
                                S("-singlefile"), pdf, prefix});
  EXPECT_TRUE(process.waitForFinished(60000));
  return QImage(prefix + S(".png")).convertToFormat(QImage::Format_RGB32);
}

// What a row's year shows: its pixels counted around the word.
struct TLook {
  int Yellow = 0; // the highlight's fill
  int Red = 0;    // the highlight's text
  int Black = 0;  // plain text
  double Ink = 0; // the text's cover, whatever its colour: on white and on
                  // yellow alike, the green a glyph takes away
};

TLook LookAround(const QImage& page, const QRect& word) {
  TLook look;
  const QRect area = word.adjusted(-3, -2, 3, 2) & page.rect();
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = QColor::fromRgb(page.pixel(x, y));
      if (c.red() > 220 && c.green() > 220 && c.blue() < 90) ++look.Yellow;
      if (c.red() > 150 && c.green() < 120 && c.blue() < 100) ++look.Red;
      if (c.red() < 100 && c.green() < 100 && c.blue() < 100) ++look.Black;
      look.Ink += (255 - c.green()) / 255.0;
    }
  return look;
}

class HighlightPrint : public PrintFormFixture {
protected:
  void SetUp() override {
    PrintFormFixture::SetUp();
    // The shipped template, copied where the print form reads and the designer saves.
    QFile shipped(QDir(ShippedTemplates()).filePath(S("Vyznamenania.rpf")));
    ASSERT_TRUE(shipped.copy(InFolder(S("Vyznamenania.rpf"))));
    QFile::setPermissions(InFolder(S("Vyznamenania.rpf")), QFile::ReadOwner | QFile::WriteOwner);
    RegisterReportDesigner([] { return S("Vimek"); });
    rpInstallPrinting();
    TrpGlobals& g = rpGlobals();
    g.PrintDialog = [](TrpPrintSettings&, int, int) { return true; };
    g.PreviewWindow = &TrpPreviewForm::Preview;
    const int stastny = AddPerson({S("Šťastný"), S("Ľubomír"), S("Nitra"), QDate(1970, 3, 1), S("Hlavná 1")});
    const int cierny = AddPerson({S("Čierny"), S("Ján"), S("Žilina"), QDate(1980, 5, 2), S("Mierová 2")});
    for (const auto& [member, award, year] :
         {std::tuple{stastny, "Čestné uznanie", 1999}, std::tuple{cierny, "Zlatý odznak", 2010}})
      Exec(S("insert into e_vyznamenania (jedin,c_clenov,nazov,rok_vyznamenania) "
             "values (gen_id(e_vyznamenania_id,1),:C,:N,:R)"),
           {{S("C"), member}, {S("N"), QString::fromUtf8(award)}, {S("R"), year}});
  }
  void TearDown() override {
    rpGlobals().PrintDialog = {};
    rpGlobals().OpenPrintDevice = {};
    // The designer's fields window keeps the data set chosen last for the
    // program's run; the next test starts as the program does.
    rpLastInsFieldsDataset().clear();
    PrintFormFixture::TearDown();
  }

  // The awards' print menu, its print form and the designer on its
  // template: the year's text chosen with a click, the highlight button,
  // the dialog answered by `answer`; Ctrl+S, the designer closed, the print
  // form closed.
  void SetHighlight(const std::function<void(TrpHilightForm&)>& answer) {
    TfrmEVyznamenania list(nullptr, ProgramSettings.Rok);
    list.list.btnRefreshClick();
    script.Then([](TForm& f) {
      auto& form = static_cast<TfrmTlac&>(f);
      form.btnEdit->click();
      form.SetModalResult(mrCancel);
    });
    script.Then([](TForm& f) {
      auto& designer = dynamic_cast<TrpDesignerForm&>(f);
      TrpView* year = nullptr;
      for (int i = 0; i < designer.Page->Count(); ++i)
        if (designer.Page->GetObject(i)->Memo == QStringList{S("[MASTER.\"ROK_VYZNAMENANIA\"]")})
          year = designer.Page->GetObject(i);
      ASSERT_NE(year, nullptr);
      QTest::mouseClick(designer.Workspace(), Qt::LeftButton, {}, QPoint(year->Left + 5, year->Top + 5));
      ASSERT_EQ(designer.SelectedObjects(), QList<TrpView*>{year});
      QTest::mouseClick(designer.Control(S("HlB1")), Qt::LeftButton);
      // Ctrl+S as the system delivers it: to the active window.
      designer.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&designer));
      QTest::keyClick(designer.windowHandle(), Qt::Key_S, Qt::ControlModifier);
      EXPECT_FALSE(designer.GetModified());
      designer.close();
    });
    script.Then([answer](TForm& f) { answer(dynamic_cast<TrpHilightForm&>(f)); });
    list.list.btnTlacClick();
    EXPECT_EQ(script.Pending(), 0);
  }

  // The awards printed from the preview of a new print form into the PDF.
  void PrintFromPreview(const QString& pdf) {
    TfrmEVyznamenania list(nullptr, ProgramSettings.Rok);
    list.list.btnRefreshClick();
    script.Then([pdf](TForm& f) {
      auto& form = static_cast<TfrmTlac&>(f);
      form.rp1->PrintFileName = pdf;
      form.btnPreview->click();
    });
    script.Then([](TForm& f) {
      auto& preview = dynamic_cast<TrpPreviewForm&>(f);
      QTest::mouseClick(preview.PrintBtn, Qt::LeftButton);
      preview.SetModalResult(mrOk);
    });
    const TOnVirtualPrinter virtualPrinter;
    list.list.btnTlacClick();
    EXPECT_EQ(script.Pending(), 0);
    ASSERT_TRUE(QFileInfo::exists(pdf));
  }

  // Each year's word of the page.
  static std::optional<QRect> YearBox(const QList<TWord>& words, const QString& year) {
    for (const TWord& word : words)
      if (word.Text == year) return word.Box;
    return std::nullopt;
  }

  // A colour answered in the colour dialog the button opens.
  static void ChooseColor(QPushButton* button, const QColor& color) {
    WhenModal<QColorDialog>([color](QColorDialog* dialog) {
      dialog->setCurrentColor(color);
      dialog->accept();
    });
    QTest::mouseClick(button, Qt::LeftButton);
  }

  static void TypeCondition(TrpHilightForm& form, const QString& condition) {
    form.ConditionEdit->clearEditText();
    QTest::keyClicks(form.ConditionEdit, condition);
    EXPECT_EQ(form.ConditionEdit->currentText(), condition);
  }

  static void Ok(TrpHilightForm& form) {
    for (QPushButton* button : form.findChildren<QPushButton*>())
      if (button->text() == S("OK")) {
        QTest::mouseClick(button, Qt::LeftButton);
        return;
      }
    ADD_FAILURE() << "the highlight dialog has no OK";
  }
};

TEST_F(HighlightPrint, TheRowsWhereTheConditionHoldsPrintBoldRedOnYellowAndTheOthersAsBefore) {
  if (QStandardPaths::findExecutable(S("pdftoppm")).isEmpty() ||
      QStandardPaths::findExecutable(S("pdftotext")).isEmpty())
    GTEST_SKIP() << "poppler's pdftoppm and pdftotext are not installed";
  const QString plainPdf = InFolder(S("Pred.pdf"));
  PrintFromPreview(plainPdf);

  const QString condition = S("[MASTER.\"ROK_VYZNAMENANIA\"] > 2000");
  SetHighlight([&condition](TrpHilightForm& form) {
    TypeCondition(form, condition);
    form.BoldCB->setChecked(true);
    ChooseColor(form.FontColorBtn, Qt::red);
    QTest::mouseClick(form.OtherRB, Qt::LeftButton);
    ChooseColor(form.FillColorBtn, Qt::yellow);
    Ok(form);
  });
  QFile saved(InFolder(S("Vyznamenania.rpf")));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_TRUE(saved.readAll().contains(condition.toLatin1())) << "the file keeps the condition as it was typed";

  const QString highlightedPdf = InFolder(S("Zvyraznene.pdf"));
  PrintFromPreview(highlightedPdf);
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('\n')).toStdString();

  const QList<TWord> plainWords = Words(plainPdf), words = Words(highlightedPdf);
  const QImage plain = PageImage(plainPdf), page = PageImage(highlightedPdf);
  ASSERT_FALSE(plain.isNull());
  ASSERT_FALSE(page.isNull());
  for (const char* year : {"1999", "2010"}) {
    SCOPED_TRACE(year);
    const std::optional<QRect> before = YearBox(plainWords, QLatin1String(year));
    const std::optional<QRect> box = YearBox(words, QLatin1String(year));
    ASSERT_TRUE(before && box);
    const TLook was = LookAround(plain, *before), is = LookAround(page, *box);
    EXPECT_EQ(was.Yellow, 0);
    EXPECT_EQ(was.Red, 0);
    EXPECT_GT(was.Black, 0) << "printed black before";
    if (QLatin1String(year) == QLatin1String("1999")) {
      EXPECT_EQ(page.copy(box->adjusted(-3, -2, 3, 2)), plain.copy(before->adjusted(-3, -2, 3, 2)))
          << "where the condition does not hold the row prints as before";
    } else {
      EXPECT_GT(is.Yellow, box->width() * box->height() / 4) << "the yellow fill behind the year";
      EXPECT_GT(is.Red, 0) << "the year in red";
      EXPECT_EQ(is.Black, 0) << "no black left";
      EXPECT_GT(is.Ink, was.Ink * 1.15) << "bold: more ink than the plain year (" << is.Ink << " against " << was.Ink
                                        << ")";
    }
  }
}

TEST_F(HighlightPrint, AConditionInErrorPrintsEveryRowPlainAndTellsNothing) {
  if (QStandardPaths::findExecutable(S("pdftoppm")).isEmpty()) GTEST_SKIP() << "poppler's pdftoppm is not installed";
  const QString plainPdf = InFolder(S("Pred.pdf"));
  PrintFromPreview(plainPdf);
  const QString condition = S("[MASTER.\"ROK_VYZNAMENANIA\"] >");
  SetHighlight([&condition](TrpHilightForm& form) {
    TypeCondition(form, condition);
    form.BoldCB->setChecked(true);
    ChooseColor(form.FontColorBtn, Qt::red);
    Ok(form);
  });
  QFile saved(InFolder(S("Vyznamenania.rpf")));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_TRUE(saved.readAll().contains(condition.toLatin1())) << "the condition is the template's";
  const QString printedPdf = InFolder(S("Chyba.pdf"));
  PrintFromPreview(printedPdf);
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('\n')).toStdString();
  const QImage plain = PageImage(plainPdf), printed = PageImage(printedPdf);
  ASSERT_FALSE(plain.isNull());
  EXPECT_TRUE(printed == plain) << "the page prints as it printed without the highlight";
}

} // namespace
