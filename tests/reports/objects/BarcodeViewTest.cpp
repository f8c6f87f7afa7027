/*
 * Tests the barcode view in four ways: its template record loads and saves, it draws from a new
 * object, it draws rotated, and it draws nothing for an empty or failed memo. The last test drives
 * the editor dialog, which must check every entry. BarcodeRecord builds the raw record and the
 * fixture's TemplateWith wraps it into a template. Drawn output is judged by counting dark pixels
 * with DarkIn.
 */
#include "ObjectsFixture.h"
#include "platform/MessageDialogs.h"
#include "reports/engine/rpBand.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/ui/rpComboEdit.h"
#include "reports/objects/rpBarCodeForm.h"
#include "reports/objects/rpBarCodeView.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/QStringPrinter.h"
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

namespace {

using BarcodeView = ObjectsFixture;

// Writes the common view record first, with a memo holding a data-field expression. Then come
// three bytes (1, 0, 0), the type byte, the module as an integer, and zoom and rotation as
// doubles. The first test compares the saved stream with this record byte for byte, so this order
// must match what the loader reads and the writer writes.
QByteArray BarcodeRecord(const QString& name, qint32 module, double zoom, double rotation, quint8 type) {
  TBinaryWriter s;
  TViewRecord view;
  view.Name = name;
  view.Memo = {QStringLiteral("[Clen.\"CISLO\"]")};
  WriteViewRecord(s, view);
  rpWriteByte(s, 1);
  rpWriteByte(s, 0);
  rpWriteByte(s, 0);
  rpWriteByte(s, type);
  rpWriteInteger(s, module);
  s.WriteDouble(zoom);
  s.WriteDouble(rotation);
  return s.TakeData();
}

// The second half loads module 1 at zoom 2 and expects module 2 at zoom 1.0, so module times zoom
// stays 2.
TEST_F(BarcodeView, TemplatesRoundTripAndAnOlderModuleOneLoadsAsModuleTwoAtHalfTheZoom) {
  const QByteArray current = TemplateWith(
      {{QStringLiteral("TrpBarCodeView"), BarcodeRecord(QStringLiteral("Bar1"), 2, 1.5, 90, bcCodeEAN13)}});
  TrpReport report;
  StopClock(report);
  report.LoadFromStream(current, false);
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
  auto* bar = dynamic_cast<TrpBarCodeView*>(report.Pages.GetPage(0)->GetObject(0));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->BarType, bcCodeEAN13);
  EXPECT_EQ(bar->Rotation, 90);
  EXPECT_FALSE(bar->ShowText);
  // Any change in field order on either side of the load/save pair fails here.
  EXPECT_EQ(report.SaveToStream(), current);

  TrpReport older;
  older.LoadFromStream(
      TemplateWith({{QStringLiteral("TrpBarCodeView"), BarcodeRecord(QStringLiteral("Bar1"), 1, 2, 0, bcCode39)}}),
      false);
  auto* old = dynamic_cast<TrpBarCodeView*>(older.Pages.GetPage(0)->GetObject(0));
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->Module, 2);
  EXPECT_EQ(old->Zoom, 1.0);
}

// Dark pixels in a column or row of an image.
int DarkIn(const QImage& image, const QRect& area) {
  // Both loops include the rectangle's right and bottom edges, and a pixel counts as dark when its
  // gray level is below 100.
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      n += qGray(image.pixel(x, y)) < 100;
  return n;
}

TEST_F(BarcodeView, ANewObjectPrintsCode39Of12345678WithItsText) {
  TrpBarCodeView bar;
  EXPECT_EQ(bar.Memo, QStringList{QStringLiteral("12345678")});
  EXPECT_EQ(bar.BarType, bcCode39);
  bar.SetBounds(0, 0, 50, 60);
  QImage image(300, 80, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  rpRun().EngineMode = true;
  bar.Draw(rpRun(), &painter);
  painter.end();
  // Code 39 has nine elements per character, three of them wide. Twelve modules per character
  // means wide is two modules (6 + 3×2). So 11 characters × 12 plus 10 one-module gaps gives 142,
  // and drawing replaces the bounds width of 50.
  EXPECT_EQ(bar.Width, 11 * 12 + 10); // "*12345678" with its check character and "*", one pixel per module
  // With a height of 60, the bars occupy rows 0–45 and the text rows 48–59.
  EXPECT_GT(DarkIn(image, QRect(0, 0, bar.Width, 46)), 500); // bars above the text
  EXPECT_GT(DarkIn(image, QRect(0, 48, bar.Width, 12)), 20); // the text beneath
  // Nothing is drawn past the width the pattern set.
  EXPECT_EQ(DarkIn(image, QRect(bar.Width + 2, 0, 100, 80)), 0);
}

// At 90° the pattern runs down the object, so the height becomes 2 × 142 = 284 at zoom 2. The
// width of 60 becomes the bar length.
TEST_F(BarcodeView, RotatedANinetyDegreesTheObjectIsAsTallAsTheZoomedPattern) {
  TrpBarCodeView bar;
  bar.SetBounds(0, 0, 60, 10);
  bar.Rotation = 90;
  bar.Zoom = 2;
  QImage image(100, 400, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  rpRun().EngineMode = false;
  bar.Draw(rpRun(), &painter);
  painter.end();
  EXPECT_EQ(bar.Height, 2 * (11 * 12 + 10));
  EXPECT_EQ(bar.Width, 60);
  EXPECT_EQ(bar.Generator.Height(), 60 - 14); // the bars leave room for the text
  // Without text the bars take the full 60.
  bar.ShowText = false;
  image.fill(Qt::white);
  painter.begin(&image);
  bar.Draw(rpRun(), &painter);
  painter.end();
  EXPECT_EQ(bar.Generator.Height(), 60);
}

// The empty memo line suppresses everything, even the blue fill and the frame (FrameTyp 15), so
// the image equals a blank one.
TEST_F(BarcodeView, AMemoOfOneEmptyLinePrintsNothingAndAFailedExpressionNothingVisible) {
  TrpBarCodeView bar;
  bar.SetBounds(0, 0, 100, 40);
  bar.FillColor = 0x0000FF;
  bar.FrameTyp = 15;
  bar.Memo = {QString()};
  QImage image(200, 60, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  rpRun().EngineMode = true;
  bar.Draw(rpRun(), &painter);
  painter.end();
  QImage blank(200, 60, QImage::Format_RGB32);
  blank.fill(Qt::white);
  EXPECT_EQ(image, blank);

  TrpReport report;
  TrpPage* page = report.Pages.GetPage(0);
  auto band = std::make_unique<TrpBandView>();
  band->SetBandType(btReportTitle);
  band->SetBounds(0, 20, 700, 60);
  page->Add(std::move(band));
  auto failing = std::make_unique<TrpBarCodeView>();
  failing->SetBounds(10, 25, 100, 40);
  // This expression cannot be evaluated, and the prepared barcode ends up with the memo "0".
  failing->Memo = {QStringLiteral("[NEZNAME(]")};
  failing->BarType = bcCodeEAN13;
  page->Add(std::move(failing));
  auto evaluated = std::make_unique<TrpBarCodeView>();
  evaluated->SetBounds(200, 25, 100, 40);
  evaluated->Memo = {QStringLiteral("[6 * 7]")};
  page->Add(std::move(evaluated));
  ASSERT_TRUE(report.BuildPreparedPages()) << messages.join(QLatin1Char('\n')).toStdString();
  TrpPage& prepared = report.EMFPages.LoadPageObjects(0);
  QStringList codes;
  for (int i = 0; i < prepared.Count(); ++i)
    if (auto* b = dynamic_cast<TrpBarCodeView*>(prepared.GetObject(i))) codes.append(b->Memo.value(0));
  // The codes come back in the order the objects were added to the page.
  EXPECT_EQ(codes, (QStringList{QStringLiteral("0"), QStringLiteral("42")}));
  // The failed expression's "0" shows nothing, not the code of the thirteen zeros EAN-13 pads it to.
  const TrpEMFPage& sheet = report.EMFPages.GetPage(0);
  QImage paper(sheet.PrnInfo.Width, sheet.PrnInfo.Height, QImage::Format_RGB32);
  paper.fill(Qt::white);
  QPainter onPaper(&paper);
  report.EMFPages.GetPage(0).Visible = true;
  report.EMFPages.Draw(0, &onPaper, paper.rect());
  onPaper.end();
  // The left region covers the failed object and must stay free of dark pixels; the right region
  // starting at 180 covers the evaluated one.
  EXPECT_EQ(DarkIn(paper, QRect(0, 0, 180, 150)), 0);
  EXPECT_GT(DarkIn(paper, QRect(180, 0, 300, 150)), 100) << "the code of 42 beside it";
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(BarcodeView, TheEditorChecksEveryEntryBeforeItChangesAnything) {
  // Four scripted OK answers: one for the bad zoom and three for the rejected codes.
  TScriptedMessageDialogs dialogs({mrOk, mrOk, mrOk, mrOk});
  TrpBarCodeView bar;
  {
    TrpBarCodeForm editor;
    WhenModal<TrpBarCodeForm>([](TrpBarCodeForm* form) {
      // A new object shows Code39 among 23 types, with the first rotation button checked.
      EXPECT_EQ(form->cbType->count(), 23);
      EXPECT_EQ(form->cbType->currentText(), QStringLiteral("Code39"));
      EXPECT_TRUE(form->RB1->isChecked());
      form->M1->setEditText(QStringLiteral("ZO-42"));
      form->eZoom->setText(QStringLiteral("x"));
      QTest::mouseClick(form->bOk, Qt::LeftButton);
      // The bad zoom "x" keeps the dialog open and changes nothing yet.
      EXPECT_TRUE(form->isVisible());
      // A comma decimal is accepted, and RB2 gives the rotation of 90 checked below.
      form->eZoom->setText(QStringLiteral("1,5"));
      form->RB2->setChecked(true);
      QTest::mouseClick(form->bOk, Qt::LeftButton);
    });
    EXPECT_EQ(editor.ShowEditor(&bar), mrOk);
  }
  EXPECT_EQ(bar.Memo, QStringList{QStringLiteral("ZO-42")});
  EXPECT_EQ(bar.Zoom, 1.5);
  EXPECT_EQ(bar.Rotation, 90);
  {
    TrpBarCodeForm editor;
    WhenModal<TrpBarCodeForm>([](TrpBarCodeForm* form) {
      form->cbType->setCurrentIndex(bcCodeEAN13);
      // No number, more digits than EAN-13 holds, a check digit not the value's own.
      for (const char* code : {"12a", "42500001000051", "4250000100009"}) {
        form->M1->setEditText(QLatin1String(code));
        QTest::mouseClick(form->bOk, Qt::LeftButton);
        // Each rejected code raises a message and leaves the dialog open.
        EXPECT_TRUE(form->isVisible()) << code;
      }
      QTest::mouseClick(form->bCancel, Qt::LeftButton);
    });
    EXPECT_EQ(editor.ShowEditor(&bar), mrCancel);
  }
  // Cancel discards the type switched to EAN-13, along with the codes typed.
  EXPECT_EQ(bar.BarType, bcCode39);
  EXPECT_EQ(bar.Memo, QStringList{QStringLiteral("ZO-42")});
  ASSERT_EQ(dialogs.Requests().size(), 4);
  // The first request is the zoom error, whose text is not checked; the other three are the code
  // errors and share one text.
  for (int i = 1; i < 4; ++i)
    EXPECT_EQ(dialogs.Requests()[i].Text, QStringLiteral("Chyba v def. ČK"));
}

} // namespace
