// The designer's context menu: the items each kind of object adds after the
// seven fixed ones, which object adds them when several are selected, and
// what the items change (each change one undo step).
#include "DesignerFixture.h"
#include "reports/designer/rpDesignerForm.h"
#include "reports/designer/rpDesignerPage.h"
#include "reports/designer/rpInspForm.h"
#include "reports/engine/rpBand.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpDisplayFormat.h"
#include "reports/engine/rpLineView.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpPictureView.h"
#include "reports/engine/rpReportDesigner.h"
#include "reports/engine/rpSubReportView.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/ui/rpFmtForm.h"
#include "reports/objects/RegisterReportObjects.h"
#include "reports/objects/rpCrossView.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/PinnedFont.h"
#include "tests/support/QStringPrinter.h"
#include <QtTest/QTest>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

namespace {

#define CM(text) QStringLiteral(text)

// An item as the fixture describes it: its engine string, checked, disabled.
QString Item(int caption) { return rpLoadStr(caption); }
QString Checked(int caption) { return CM("[x]") + rpLoadStr(caption); }
QString Disabled(const QString& item) { return item + CM(" (off)"); }
const QString kSeparator = CM("-");

// A text object's items with its flags at their defaults (stretched, word wrap).
QStringList DefaultTextItems() {
  return {Item(55191), Item(55334), Item(55347), kSeparator,  Checked(55190), Checked(55192),
          Item(55193), Item(55335), Item(55433), Item(55434), Item(55438),    Item(55441)};
}

// A picture's items with its flags at their defaults (stretched, keep aspect).
QStringList DefaultPictureItems() { return {kSeparator, Checked(55190), Item(55197), Checked(55198)}; }

class DesignerContextMenu : public DesignerFixture {
protected:
  DesignerContextMenu() {
    RegisterReportObjects();
    page = report->Pages.GetPage(0);
  }

  // Objects in a grid of 110 x 40 pixel cells from the page's top-left
  // corner, each 100 x 30, so that a click takes the one meant.
  TrpView* Place(std::unique_ptr<TrpView> object, const QString& name) {
    const int cell = placed_++;
    object->SetBounds(20 + 110 * (cell % 6), 20 + 40 * (cell / 6), 100, 30);
    object->Name = name;
    return page->Add(std::move(object));
  }
  TrpView* PlaceText(const QString& name) { return Place(std::make_unique<TrpMemoView>(), name); }
  TrpView* PlacePicture(const QString& name) { return Place(std::make_unique<TrpPictureView>(), name); }
  TrpView* PlaceOfClass(const QString& className, const QString& name) {
    return Place(rpNewObjectOfType(10, className), name);
  }

  // The flags of the page's objects by name, after an undo made them anew.
  quint16 FlagsOf(const QString& name) const { return page->FindObject(name)->Flags; }

  TrpPage* page = nullptr;

private:
  int placed_ = 0;
};

// One object selected: the items its kind adds, in order, checked while
// their flag is set and disabled where the flag has no effect.
TEST_F(DesignerContextMenu, EveryObjectKindOffersItsItems) {
  const struct {
    const char* name;
    TrpView* object;
    quint16 flags; // 0xFFFF: the object's own defaults
    QStringList items;
  } cases[] = {
      {"a text object", PlaceText(CM("Text1")), 0xFFFF, DefaultTextItems()},
      {"a text object with every other flag",
       PlaceText(CM("Text2")),
       mfWordBreak | mfAutoWidth | mfTextOnly | mfSuppress | mfHideZeros | mfUnderlines,
       {Item(55191), Item(55334), Item(55347), kSeparator, Item(55190), Item(55192), Disabled(Checked(55193)),
        Checked(55335), Checked(55433), Checked(55434), Checked(55438), Checked(55441)}},
      {"a rounded rectangle, a text object", PlaceOfClass(CM("TrpRoundRectView"), CM("Round1")),
       mfStretched | mfWordWrap, DefaultTextItems()},
      {"a picture", PlacePicture(CM("Picture1")), 0xFFFF, DefaultPictureItems()},
      {"a centred picture that is not stretched",
       PlacePicture(CM("Picture2")),
       pfCenter | pfKeepAspect,
       {kSeparator, Item(55190), Checked(55197), Disabled(Checked(55198))}},
      {"a line", Place(std::make_unique<TrpLineView>(), CM("Line1")), 0xFFFF, {kSeparator, Checked(55190)}},
      {"a subreport", Place(std::make_unique<TrpSubReportView>(), CM("SubReport1")), 0xFFFF, {}},
      {"a rich text",
       PlaceOfClass(CM("TrpRichView"), CM("Rich1")),
       mfTextOnly,
       {kSeparator, Item(55190), Checked(55433)}},
      {"a cross-tab",
       PlaceOfClass(CM("TrpCrossView"), CM("Cross1")),
       0xFFFF,
       {Item(55605), Item(55606), Checked(55607)}},
      {"a shape", PlaceOfClass(CM("TrpShapeView"), CM("Shape1")), 0xFFFF, {}},
      {"a check box", PlaceOfClass(CM("TrpCheckBoxView"), CM("Check1")), 0xFFFF, {}},
      {"a bar code", PlaceOfClass(CM("TrpBarCodeView"), CM("BarCode1")), 0xFFFF, {}},
      {"a chart", PlaceOfClass(CM("TrpChartView"), CM("Chart1")), 0xFFFF, {}},
  };
  for (int caption : {55191, 55192, 55193, 55197, 55198, 55334, 55335, 55347, 55433, 55434, 55438, 55441})
    EXPECT_FALSE(rpLoadStr(caption).isEmpty()) << caption << " is in the string table";
  for (const auto& c : cases)
    if (c.flags != 0xFFFF) c.object->Flags = c.flags;
  auto form = OpenDesigner();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ContextMenuItems(*form, ClickPoint(*c.object)), c.items);
    EXPECT_EQ(form->Selection().LastSelected(), c.object) << "the right click selected it alone";
  }
}

// A control of a dialog page adds nothing either.
TEST_F(DesignerContextMenu, ADialogControlOffersNoItems) {
  page = report->Pages.Add();
  page->PageType = 1;
  TrpView* label = PlaceOfClass(CM("TrpLabelControl"), CM("Label1"));
  auto form = OpenDesigner();
  form->SetCurrentPage(1);
  EXPECT_EQ(ContextMenuItems(*form, ClickPoint(*label)), QStringList());
  EXPECT_EQ(form->Selection().LastSelected(), label);
}

// Of several selected objects the last one adds its items when it is no
// band and all are of one kind: text objects of any class, or one type
// code and, for add-in objects, one class.
TEST_F(DesignerContextMenu, TheLastOfOneKindSpeaksForSeveral) {
  TrpView* text1 = PlaceText(CM("Text1"));
  TrpView* text2 = PlaceText(CM("Text2"));
  TrpView* round = PlaceOfClass(CM("TrpRoundRectView"), CM("Round1"));
  round->Flags = mfStretched | mfWordWrap;
  TrpView* text3 = PlaceText(CM("Text3"));
  TrpView* picture1 = PlacePicture(CM("Picture1"));
  TrpView* picture2 = PlacePicture(CM("Picture2"));
  TrpView* rich1 = PlaceOfClass(CM("TrpRichView"), CM("Rich1"));
  TrpView* rich2 = PlaceOfClass(CM("TrpRichView"), CM("Rich2"));
  TrpView* cross = PlaceOfClass(CM("TrpCrossView"), CM("Cross1"));
  TrpView* band = AddBand(page, btMasterData, CM("Band1"), 400, 40);
  TrpView* lastBand = AddBand(page, btGroupHeader, CM("Band2"), 460, 40);
  const QStringList richItems = {kSeparator, Checked(55190), Item(55433)};
  const struct {
    const char* name;
    QList<TrpView*> selected;
    QStringList items;
  } cases[] = {
      {"three text objects", {text1, text2, text3}, DefaultTextItems()},
      {"text objects and a rounded rectangle", {text1, round, text3}, DefaultTextItems()},
      {"three text objects and a picture", {text1, text2, text3, picture1}, {}},
      {"two pictures", {picture1, picture2}, DefaultPictureItems()},
      {"two rich texts", {rich1, rich2}, richItems},
      {"add-in objects of two classes", {rich1, cross}, {}},
      {"a band and a text object", {text1, band}, {}},
      {"two bands", {band, lastBand}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto form = OpenDesigner(c.selected);
    EXPECT_EQ(ContextMenuItems(*form, ClickPoint(*c.selected.last())), c.items);
    EXPECT_EQ(form->Selection().Count(), c.selected.size()) << "the right click kept the selection";
  }
}

// Each flag item gives the last selected object's opposite state to every
// selected object that may be modified, as one undo step; an object with
// restriction 8 and one not selected keep theirs.
TEST_F(DesignerContextMenu, EachFlagItemSetsTheSelectionInOneUndoStep) {
  const struct {
    const char* name;
    bool picture;
    int item;
    quint16 bit;
  } cases[] = {
      {"stretched text", false, 55190, mfStretched},   {"word wrap", false, 55192, mfWordWrap},
      {"word break", false, 55193, mfWordBreak},       {"auto width", false, 55335, mfAutoWidth},
      {"text only", false, 55433, mfTextOnly},         {"suppress", false, 55434, mfSuppress},
      {"hide zeros", false, 55438, mfHideZeros},       {"underlines", false, 55441, mfUnderlines},
      {"centred picture", true, 55197, pfCenter},      {"picture keeping its aspect", true, 55198, pfKeepAspect},
      {"stretched picture", true, 55190, pfStretched},
  };
  const QStringList names = {CM("Open"), CM("Locked"), CM("Last"), CM("Apart")};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    page->Clear();
    QList<TrpView*> objects;
    for (const QString& name : names)
      objects.append(c.picture ? PlacePicture(name) : PlaceText(name));
    // Word break and keep aspect are offered only with word wrap and stretch.
    const quint16 base = c.picture ? quint16(pfStretched) : quint16(mfWordWrap);
    objects[0]->Flags = base | c.bit; // the opposite of the last: the item sets, it does not invert
    objects[1]->Flags = base;
    objects[1]->Restrictions = rrModify;
    objects[2]->Flags = base & ~c.bit;
    objects[3]->Flags = base;
    QList<quint16> before;
    for (const TrpView* object : objects)
      before.append(object->Flags);
    auto form = OpenDesigner({objects[0], objects[1], objects[2]});
    const int steps = form->UndoBuffers().UndoCount();
    QMenu* menu = nullptr;
    ContextMenuItems(*form, ClickPoint(*objects[2]), &menu);
    ASSERT_NE(menu, nullptr);
    QAction* item = MenuItem(menu, c.item);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    EXPECT_FALSE(item->isChecked());
    item->trigger();
    menu->close();
    EXPECT_EQ(objects[0]->Flags, quint16(base | c.bit));
    EXPECT_EQ(objects[1]->Flags, before[1]) << "restriction 8";
    EXPECT_EQ(objects[2]->Flags, quint16(base | c.bit));
    EXPECT_EQ(objects[3]->Flags, before[3]) << "not selected";
    EXPECT_EQ(form->UndoBuffers().UndoCount(), steps + 1);
    form->Undo();
    for (int i = 0; i < names.size(); ++i)
      EXPECT_EQ(FlagsOf(names[i]), before[i]) << names[i].toStdString() << ": one undo gives the flags back";
  }
}

// The inspector shows what an item changed at once, not at the next click.
TEST_F(DesignerContextMenu, TheInspectorShowsWhatAnItemChanged) {
  TrpView* text = PlaceText(CM("Text1"));
  auto form = OpenDesigner({text});
  const auto shown = [&form](const QString& name) {
    TrpInspProps& props = form->Inspector()->Props();
    const int index = props.IndexOf(name);
    return index < 0 ? CM("(missing)") : props.Row(index).Text;
  };
  const QString before = shown(CM("TextOnly"));
  QMenu* menu = nullptr;
  ContextMenuItems(*form, ClickPoint(*text), &menu);
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(MenuItem(menu, 55433), nullptr);
  MenuItem(menu, 55433)->trigger();
  menu->close();
  ASSERT_TRUE(text->Flags & mfTextOnly);
  EXPECT_NE(shown(CM("TextOnly")), before);
  EXPECT_EQ(shown(CM("Flags")), QString::number(text->Flags));
}

// Clear empties the text and the script of every selected object whose
// contents may be edited (restriction 4; restriction 8 does not stop it).
TEST_F(DesignerContextMenu, ClearEmptiesTheTextAndScriptOfTheSelection) {
  const QStringList names = {CM("Open"), CM("Fixed"), CM("Unmodifiable"), CM("Apart")};
  QList<TrpView*> texts;
  for (const QString& name : names) {
    TrpView* text = PlaceText(name);
    text->Memo = {name, CM("[Datum]")};
    text->Script = {CM("begin"), CM("end")};
    texts.append(text);
  }
  texts[1]->Restrictions = rrContents;
  texts[2]->Restrictions = rrModify;
  auto form = OpenDesigner({texts[0], texts[1], texts[2]});
  const int steps = form->UndoBuffers().UndoCount();
  QMenu* menu = nullptr;
  ContextMenuItems(*form, ClickPoint(*texts[2]), &menu);
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(MenuItem(menu, 55347), nullptr);
  MenuItem(menu, 55347)->trigger();
  menu->close();
  for (int i : {0, 2}) {
    EXPECT_EQ(texts[i]->Memo, QStringList()) << i;
    EXPECT_EQ(texts[i]->Script, QStringList()) << i;
  }
  for (int i : {1, 3}) {
    EXPECT_EQ(texts[i]->Memo, (QStringList{names[i], CM("[Datum]")})) << i;
    EXPECT_EQ(texts[i]->Script, (QStringList{CM("begin"), CM("end")})) << i;
  }
  EXPECT_EQ(form->UndoBuffers().UndoCount(), steps + 1);
  form->Undo();
  for (const QString& name : names)
    EXPECT_EQ(page->FindObject(name)->Memo, (QStringList{name, CM("[Datum]")})) << "one undo gives the text back";
}

// The display format opens on the object's own format and reaches every
// selected text object that may be modified, as one undo step.
TEST_F(DesignerContextMenu, TheDisplayFormatReachesEverySelectedTextObject) {
  const QStringList names = {CM("Date"), CM("Locked"), CM("Round"), CM("Last"), CM("Apart")};
  QList<TrpView*> texts;
  for (const QString& name : names) {
    texts.append(name == CM("Round") ? PlaceOfClass(CM("TrpRoundRectView"), name) : PlaceText(name));
    texts.last()->DisplayFormatCode = rpMakeFormatCode(2, 1);
    texts.last()->DisplayFormatText = CM("d.m.yyyy");
  }
  texts[1]->Restrictions = rrModify;
  texts[3]->DisplayFormatCode = rpMakeFormatCode(1, 4, 2, u',');
  texts[3]->DisplayFormatText = CM("#,##0.00");
  auto form = OpenDesigner({texts[0], texts[1], texts[2], texts[3]});
  const int steps = form->UndoBuffers().UndoCount();
  QMenu* menu = nullptr;
  ContextMenuItems(*form, ClickPoint(*texts[3]), &menu);
  ASSERT_NE(menu, nullptr);
  QAction* item = MenuItem(menu, 55191);
  ASSERT_NE(item, nullptr);
  WhenModal<TrpFmtForm>([](TrpFmtForm* dialog) {
    EXPECT_EQ(dialog->CatLB->currentItem()->text(), CM("Číslo")) << "the last selected object's format";
    EXPECT_EQ(dialog->FormatEdit->text(), CM("#,##0.00"));
    dialog->FormatEdit->setText(CM("0.000"));
    dialog->Button1->click();
  });
  item->trigger();
  menu->close();
  const qint32 chosen = rpMakeFormatCode(1, 4, 2, u',');
  for (int i : {0, 2, 3}) {
    EXPECT_EQ(texts[i]->DisplayFormatCode, chosen) << names[i].toStdString();
    EXPECT_EQ(texts[i]->DisplayFormatText, CM("0.000")) << names[i].toStdString();
  }
  for (int i : {1, 4}) {
    EXPECT_EQ(texts[i]->DisplayFormatCode, rpMakeFormatCode(2, 1)) << names[i].toStdString();
    EXPECT_EQ(texts[i]->DisplayFormatText, CM("d.m.yyyy")) << names[i].toStdString();
  }
  EXPECT_EQ(form->UndoBuffers().UndoCount(), steps + 1);
  form->Undo();
  EXPECT_EQ(page->FindObject(CM("Date"))->DisplayFormatText, CM("d.m.yyyy")) << "one undo gives the format back";
  EXPECT_EQ(page->FindObject(CM("Last"))->DisplayFormatText, CM("#,##0.00"));
}

// The font item opens the designer's font editor on the last selected text.
TEST_F(DesignerContextMenu, TheFontItemOpensTheFontEditor) {
  TrpView* first = PlaceText(CM("First"));
  TrpView* last = PlaceText(CM("Last"));
  static_cast<TrpMemoView*>(last)->Font.Name = PinnedFontFamily(); // a family the dialog knows
  static_cast<TrpMemoView*>(last)->Font.Size = 14;
  auto form = OpenDesigner({first, last});
  QMenu* menu = nullptr;
  ContextMenuItems(*form, ClickPoint(*last), &menu);
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(MenuItem(menu, 55334), nullptr);
  WhenModal<QFontDialog>([](QFontDialog* dialog) {
    QFont font = dialog->currentFont();
    EXPECT_EQ(font.pointSize(), 14) << "the last selected text's font";
    font.setUnderline(true);
    dialog->setCurrentFont(font);
    dialog->accept();
  });
  MenuItem(menu, 55334)->trigger();
  menu->close();
  EXPECT_TRUE(static_cast<TrpMemoView*>(first)->Font.Style.Underline);
  EXPECT_TRUE(static_cast<TrpMemoView*>(last)->Font.Style.Underline);
}

// --- bands

class DesignerBandMenu : public DesignerFixture {
protected:
  DesignerBandMenu() {
    page = report->Pages.GetPage(0);
    band = static_cast<TrpBandView*>(AddBand(page, btMasterData, CM("Band1"), 100, 40));
  }

  QStringList ObjectItems(TrpDesignerForm& form, QMenu** keepOpen = nullptr) {
    return ContextMenuItems(form, ClickPoint(*band), keepOpen);
  }

  TrpPage* page = nullptr;
  TrpBandView* band = nullptr;
};

// The items each band type offers, as the band object's menu lists them:
// the separator and stretch item (55190) where the type may stretch, only a
// separator for a page footer, then new page (55194), print if the subset
// is empty (55195), breaked (55196), first page (55231), last page (55232),
// repeat header (55233) and print child if invisible (55440).
TEST_F(DesignerBandMenu, EveryBandTypeOffersItsToggles) {
  const struct {
    int type;
    QList<int> items; // engine strings, 0 a separator
  } cases[] = {
      {btReportTitle, {0, 55190, 55194, 55196, 55440}},
      {btReportSummary, {0, 55190, 55194, 55196, 55440}},
      {btPageHeader, {0, 55190, 55231, 55440}},
      {btPageFooter, {0, 55231, 55232}},
      {btMasterHeader, {0, 55190, 55196, 55233, 55440}},
      {btMasterData, {0, 55190, 55194, 55195, 55196, 55440}},
      {btMasterFooter, {0, 55190, 55194, 55196, 55440}},
      {btDetailHeader, {0, 55190, 55196, 55233, 55440}},
      {btDetailData, {0, 55190, 55194, 55195, 55196, 55440}},
      {btDetailFooter, {0, 55190, 55194, 55196, 55440}},
      {btSubDetailHeader, {0, 55190, 55196, 55233, 55440}},
      {btSubDetailData, {0, 55190, 55194, 55196, 55440}},
      {btSubDetailFooter, {0, 55190, 55194, 55196, 55440}},
      {btOverlay, {55440}},
      {btColumnHeader, {55440}},
      {btColumnFooter, {55440}},
      {btGroupHeader, {0, 55190, 55194, 55196, 55233, 55440}},
      {btGroupFooter, {0, 55190, 55196, 55440}},
      {btCrossHeader, {0, 55190, 55233, 55440}},
      {btCrossData, {55440}},
      {btCrossFooter, {55440}},
      {btChild, {0, 55190, 55196, 55440}},
      {btNone, {55440}},
  };
  auto form = std::make_unique<TrpDesignerForm>(*report, true);
  form->show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    band->SetBandType(c.type);
    band->Flags = 0;
    QStringList expected;
    for (int id : c.items) {
      ASSERT_TRUE(id == 0 || !rpLoadStr(id).isEmpty()) << id;
      expected.append(id == 0 ? kSeparator : rpLoadStr(id));
    }
    EXPECT_EQ(ObjectItems(*form), expected);
  }
  // Each item is checked while its flag is set.
  band->SetBandType(btPageFooter);
  band->Flags = bfOnLastPage;
  EXPECT_EQ(ObjectItems(*form), (QStringList{kSeparator, Item(55231), Checked(55232)}));
}

// Each toggle is one undo step; the flags of page placement change the band
// alone and only when it may be modified.
TEST_F(DesignerBandMenu, EachToggleIsOneUndoStep) {
  const struct {
    const char* name;
    int type;
    int item;
    quint16 bit;
    quint16 restrictions;
    bool changes;
  } cases[] = {
      {"new page of a data band", btMasterData, 55194, bfFormNewPage, 0, true},
      {"breaked data band", btMasterData, 55196, bfBreaked, 0, true},
      {"stretched data band", btMasterData, 55190, bfStretched, 0, true},
      {"page header on the first page", btPageHeader, 55231, bfOnFirstPage, 0, true},
      {"page footer on the last page", btPageFooter, 55232, bfOnLastPage, 0, true},
      {"repeated group header", btGroupHeader, 55233, bfRepeatHeader, 0, true},
      {"child printed when invisible", btChild, 55440, bfPrintChildIfInvisible, 0, true},
      {"a band that may not be modified", btPageFooter, 55232, bfOnLastPage, rrModify, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    band->SetBandType(c.type);
    band->Flags = bfOnFirstPage | bfOnLastPage;
    band->Restrictions = c.restrictions;
    const quint16 before = band->Flags;
    auto form = std::make_unique<TrpDesignerForm>(*report, true);
    form->show();
    const int steps = form->UndoBuffers().UndoCount();
    QMenu* menu = nullptr;
    ObjectItems(*form, &menu);
    ASSERT_NE(menu, nullptr);
    QAction* item = MenuItem(menu, c.item);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->isChecked(), (before & c.bit) != 0);
    item->trigger();
    menu->close();
    auto* changed = static_cast<TrpBandView*>(page->FindObject(CM("Band1")));
    EXPECT_EQ(changed->Flags, c.changes ? quint16(before ^ c.bit) : before);
    if (!c.changes) continue;
    EXPECT_EQ(form->UndoBuffers().UndoCount(), steps + 1);
    form->Undo();
    band = static_cast<TrpBandView*>(page->FindObject(CM("Band1")));
    EXPECT_EQ(band->Flags, before) << "one undo gives the flags back";
  }
}

} // namespace
