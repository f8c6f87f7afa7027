// What the designer lets a user make, its file holds and its loader reads
// back: pages added through "Pridať stranu" up to what an object record can
// name, and places typed into the inspector up to the largest page.
#include "DesignerFixture.h"
#include "reports/designer/rpDesignerForm.h"
#include "reports/designer/rpInspForm.h"
#include "reports/designer/rpPageOptions.h"
#include "reports/engine/rpBand.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpPrinter.h"
#include "reports/engine/rpView.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

namespace {

#define S(text) QStringLiteral(text)

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class DesignerLimits : public DesignerFixture {};

// 256 pages, each with a text of its own, save and come back page for page;
// the 257th is refused with one message before the template changes, and the
// saved file stays as it was.
TEST_F(DesignerLimits, PagesAreAddedAsFarAsTheFileHoldsThemAndComeBackPageForPage) {
  auto form = OpenDesigner();
  form->SetCommandHandler(S("PageOptions"), [&] { form->SetPageOptionsAccepted(true); });
  QAction* addPage = form->MenuItem(S("N29"));
  while (report->Pages.Count() < 256)
    addPage->trigger();
  ASSERT_EQ(report->Pages.Count(), 256);
  for (int p = 0; p < 256; ++p)
    AddText(report->Pages.GetPage(p), S("Text%1").arg(p + 1), QRect(20, 20 + p, 100, 18), S("strana %1").arg(p + 1));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();

  const QTemporaryDir folder;
  const QString file = folder.filePath(S("Strany.rpf"));
  ASSERT_TRUE(form->SaveAsFile(file, TrpSaveKind::Template));
  const QByteArray saved = Bytes(file);

  addPage->trigger();
  EXPECT_EQ(report->Pages.Count(), 256);
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].endsWith(S("Ďalšiu stranu nie je možné pridať: počet strán je 257, musí byť od 1 do 256.")))
      << errors[0].toStdString();
  EXPECT_TRUE(form->SaveAsFile(file, TrpSaveKind::Template));
  TrpReport reopened;
  reopened.LoadFromFile(file);
  EXPECT_EQ(errors.size(), 1) << errors.join(QLatin1Char('\n')).toStdString();
  ASSERT_EQ(reopened.Pages.Count(), 256);
  for (int p = 0; p < 256; ++p) {
    const TrpPage* page = reopened.Pages.GetPage(p);
    ASSERT_EQ(page->Count(), 1) << p;
    EXPECT_EQ(page->GetObject(0)->Memo, QStringList{S("strana %1").arg(p + 1)});
    EXPECT_EQ(page->GetObject(0)->Top, 20 + p);
  }
  EXPECT_EQ(Bytes(file).size(), saved.size()) << "the refused page changed nothing of the template";
}

// A place or size typed into the inspector is refused, with one message that
// names it and its range, exactly where the loader would refuse it; at the
// limit it is stored.
TEST_F(DesignerLimits, TheInspectorRefusesWhatTheLoaderWouldRefuse) {
  TrpPage* page = report->Pages.GetPage(0);
  TrpView* text = AddText(page, S("Meno"), QRect(20, 20, 100, 18), S("Meno"));
  auto form = OpenDesigner({text});
  TrpInspForm* inspector = form->Inspector();
  inspector->ShowInspector();
  const auto type = [inspector](const QString& row, const QString& typed) {
    inspector->SetItemIndex(inspector->Props().IndexOf(row));
    inspector->Edit1->setFocus();
    inspector->Edit1->selectAll();
    QTest::keyClicks(inspector->Edit1, typed);
    QTest::keyClick(inspector->Edit1, Qt::Key_Return);
  };
  // The designer's units are pixels unless the user changes them.
  const struct {
    const char* row;
    const char* typed;
    int stored;       // the value kept afterwards
    const char* says; // the end of the one message, or nothing
  } cases[] = {
      {"Top", "18325", 18325, ""},
      {"Top", "18326", 18325,
       "objekt „Meno“: horný okraj objektu je 18326 (5090,6 mm), musí byť od -18325 do 18325 (-5090,3 až 5090,3 mm)."},
      {"Left", "-18325", -18325, ""},
      {"Left", "-1000000000", -18325,
       "objekt „Meno“: ľavý okraj objektu je -1000000000 (-277777777,8 mm), musí byť od -18325 do 18325 (-5090,3 až "
       "5090,3 mm)."},
      {"Height", "2147483648", 18, "objekt „Meno“: výška objektu je 2147483648"},
      {"Width", "18325", 18325, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    errors.clear();
    type(QString::fromLatin1(c.row), QString::fromLatin1(c.typed));
    EXPECT_EQ(text->ReadProperty(QString::fromLatin1(c.row).toUpper()).toLongLong(), c.stored);
    if (*c.says == 0) {
      EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
      continue;
    }
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QString::fromUtf8(c.says))) << errors[0].toStdString();
  }
}

// A text longer than the loader reads (as pasted into the text editor) is
// not saved: the file would not open again. The file stays as it was.
TEST_F(DesignerLimits, ATemplateTheLoaderWouldRefuseIsNotSaved) {
  TrpView* text = AddText(report->Pages.GetPage(0), S("Dlhy"), QRect(20, 20, 100, 18), S("krátky"));
  auto form = OpenDesigner();
  const QTemporaryDir folder;
  const QString file = folder.filePath(S("Dlhy.rpf"));
  ASSERT_TRUE(form->SaveAsFile(file, TrpSaveKind::Template));
  const QByteArray saved = Bytes(file);
  text->Memo = {QString(40000, QLatin1Char('a')), QString(30000, QLatin1Char('b'))};
  EXPECT_FALSE(form->SaveAsFile(file, TrpSaveKind::Template));
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].endsWith(S("objekt „Dlhy“: dĺžka textu (znaky) je 70001, musí byť od 0 do 65535.")))
      << errors[0].toStdString();
  EXPECT_EQ(Bytes(file), saved);
}

// The page options refuse a paper and margins that leave the page no room
// for its smallest band, naming the field; a page without bands takes them,
// as the loader does.
TEST_F(DesignerLimits, PageOptionsRefuseAPaperWithoutRoomForTheSmallestBand) {
  TrpPage* page = report->Pages.GetPage(0);
  page->Name = S("Page1");
  AddBand(page, btMasterData, S("MasterData1"), 100, 20);
  TrpPageOptionsFields fields;
  fields.PaperIndex = int(rpPrinter().PaperCodes.size()) - 1; // "Vlastné"
  fields.LeftMargin = fields.TopMargin = fields.RightMargin = fields.BottomMargin = S("10");
  fields.Columns = S("1");
  fields.ColumnGap = S("0");
  const struct {
    const char* width;
    const char* height;
    TrpPageField refused; // None when read
    const char* says;
  } cases[] = {
      {"0", "0", TrpPageField::PaperWidth, "Šírka, mm: Strana „Page1“ nemá medzi okrajmi miesto na pásy"},
      {"210", "25", TrpPageField::PaperHeight, "Výška, mm: Strana „Page1“ nepojme najmenší pás „MasterData1“"},
      {"210", "26", TrpPageField::None, ""},
      {"-5", "-5", TrpPageField::PaperWidth,
       "Šírka, mm: šírka papiera je -50 (-5 mm), musí byť od 0 do 50800 (0 až 5080 mm)."},
      {"5080", "5080", TrpPageField::None, ""},
      {"5081", "5081", TrpPageField::PaperWidth,
       "Šírka, mm: šírka papiera je 50810 (5081 mm), musí byť od 0 do 50800 (0 až 5080 mm)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    fields.PaperWidth = QString::fromLatin1(c.width);
    fields.PaperHeight = QString::fromLatin1(c.height);
    const TrpPageOptionsReading reading = rpReadPageOptions(fields, rpPrinter(), page);
    EXPECT_EQ(reading.Failed, c.refused);
    EXPECT_EQ(bool(reading.Options), c.refused == TrpPageField::None);
    if (c.refused == TrpPageField::None)
      EXPECT_TRUE(reading.Error.isEmpty()) << reading.Error.toStdString();
    else
      EXPECT_TRUE(reading.Error.startsWith(QString::fromUtf8(c.says))) << reading.Error.toStdString();
  }
  fields.PaperWidth = fields.PaperHeight = S("0");
  TrpPage noBands(nullptr, 9, 0, 0, 65535, 0);
  EXPECT_TRUE(rpReadPageOptions(fields, rpPrinter(), &noBands).Options) << "the loader opens such a page";
}

} // namespace
