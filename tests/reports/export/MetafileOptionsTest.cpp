/*
 * The test runs the metafile options dialog that OptionsDialog opens on both the EMF and the WMF
 * export, acting on it through WhenModal while it is modal. For each way of leaving, it types both
 * scales and collects the caption, label and button texts. Afterwards it checks what OptionsDialog
 * returned and the filter's ScaleX and ScaleY.
 */
#include "ExportFixture.h"
#include "reports/export/vzExportDialogs.h"
#include "reports/export/vzGraphicExport.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/QStringPrinter.h"
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

// The metafile exports' options, as the export opens them: OK takes the
// scales typed (a decimal comma too), Esc and Cancel leave them as they were
// and stop the export.

namespace {

#define MO(text) QStringLiteral(text)

class MetafileOptionsTest : public ExportFixture {};

// The texts the dialog shows: its caption, its labels and its buttons.
QStringList Shown(TVezoMetafileExportDialog* dialog) {
  QStringList texts{dialog->windowTitle()};
  for (const QLabel* label : dialog->findChildren<QLabel*>())
    texts.append(label->text());
  for (const QPushButton* button : dialog->findChildren<QPushButton*>())
    texts.append(button->text());
  return texts;
}

TEST_F(MetafileOptionsTest, OnlyOkTakesTheScales) {
  const struct {
    const char* Name;
    const char* X;
    const char* Y;
    std::function<void(TVezoMetafileExportDialog*)> Leave;
    // 1 for the OK and Enter cases, 2 for Esc and Cancel, compared with what OptionsDialog
    // returns.
    int Result;
    double ScaleX, ScaleY;
  } cases[] = {
      {"OK", "1,5", "2", [](TVezoMetafileExportDialog* d) { QTest::mouseClick(d->OKB, Qt::LeftButton); }, 1, 1.5, 2},
      {"Enter", "0.5", "3", [](TVezoMetafileExportDialog* d) { QTest::keyClick(d->ScaleYE, Qt::Key_Return); }, 1, 0.5,
       3},
      {"Esc", "4", "4", [](TVezoMetafileExportDialog* d) { QTest::keyClick(d->ScaleXE, Qt::Key_Escape); }, 2, 1, 1},
      {"Cancel", "4", "4", [](TVezoMetafileExportDialog* d) { QTest::mouseClick(d->CancelB, Qt::LeftButton); }, 2, 1,
       1},
  };
  QObject owner;
  TVezoEMFExport emf(&owner);
  TVezoWMFExport wmf(&owner);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Both filters go through the same case, so EMF and WMF must show the same dialog and end with
    // the same scales.
    for (TVezoGraphicExport* filter : std::initializer_list<TVezoGraphicExport*>{&emf, &wmf}) {
      // Every run starts from 1, so an Esc or Cancel case expects 1 and not the scales an earlier
      // OK case stored.
      filter->ScaleX = filter->ScaleY = 1;
      QStringList texts;
      WhenModal<TVezoMetafileExportDialog>([&](TVezoMetafileExportDialog* dialog) {
        texts = Shown(dialog);
        dialog->ScaleXE->setText(QString::fromUtf8(c.X));
        dialog->ScaleYE->setText(QString::fromUtf8(c.Y));
        c.Leave(dialog);
      });
      EXPECT_EQ(filter->OptionsDialog(), c.Result);
      // Sorting makes the check independent of the order findChildren gives labels and buttons.
      texts.sort();
      EXPECT_EQ(texts,
                (QStringList{MO("Cancel"), MO("Metafile Export Options"), MO("OK"), MO("Scale X"), MO("Scale Y")}));
      EXPECT_DOUBLE_EQ(filter->ScaleX, c.ScaleX);
      EXPECT_DOUBLE_EQ(filter->ScaleY, c.ScaleY);
    }
  }
}

} // namespace
